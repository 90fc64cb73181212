rem Velm_file sketch: w a s d draw, n colour, c clear
' A silent foreground pause each turn: a key typed
' meanwhile waits in the buffer for the inkey$ after it.
newwin 2 160 120 Sketch
dim x%
dim y%
dim ox%
dim oy%
dim c%
dim k$
let x% = 160
let y% = 100
let c% = 9
stroke
play MF T255 P32
inkey$ k$
if k$ = ""
goto stroke
end_if
let ox% = x%
let oy% = y%
if k$ = "w"
let y% dec 4
end_if
if k$ = "s"
let y% inc 4
end_if
if k$ = "a"
let x% dec 4
end_if
if k$ = "d"
let x% inc 4
end_if
if k$ = "n"
let c% inc 1
end_if
if k$ = "c"
cls
end_if
line ox% oy% x% y% c%
goto stroke
