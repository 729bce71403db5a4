+ 0 double top-left corner
= 1 double horizontal line
+ 2 double line met from above (view 3)
+ 3 double top-right corner
+ 4 double bottom-left corner
+ 5 double line met from below (view 3)
+ 6 double bottom-right corner
| 7 double vertical line
| 8 single vertical line (view 3)
. 9 dot that starts a file line (view 3)
* 10 area marker
+ 11 double vertical line met from the right
+ 12 single cross (kept, never drawn)
+ 13 double vertical line met from the left
- 14 single horizontal line
+ 15 single line met from above (view 3)
+ 16 single line met from below (view 3)
