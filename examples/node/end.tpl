
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║  Всего файлов   Total files  @@@@FILES1   Total bytes   @@@@FSIZE1        ║
 ║  Свободно       Free KB on the current disk                @@@@DISK1@     ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
  In all @@@@FILES2 new file(s) of @@@@FSIZE2 bytes; @@@@DISK2@ KB are free.
  Report closed @@@@@@DATE at @@@@TIME on @@@@DAYWK2.
