rem Velm_file counting: the page's main loop against the window's (make web-bench)
dim n%
top
let n% inc 1
goto top
