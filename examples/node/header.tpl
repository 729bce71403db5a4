 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║  Новые файлы станции 2:5020/1234           New files at 2:5020/1234       ║
 ║  @@@@@@DATE  @@@@TIME  @@@@DAYWK1                     Example Station BBS ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
  Files that arrived since the last report, by file echo area. This report
  was made on @@@@DAYWK2; freq them from 2:5020/1234 or download them from
  the BBS.

