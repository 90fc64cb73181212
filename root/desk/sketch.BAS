rem Velm_file sketch: draw with the keys w a s d; n for the next colour, c to clear
' A pen in a graphics window. Each turn waits with a silent foreground
' pause; a key typed meanwhile waits in the keyboard buffer for the inkey$
' after it. A turn without a key goes straight back to the pause.
newwin 2 160 120 Sketch
dim x%
dim y%
dim ox%
dim oy%
dim c%
dim k$
let x% = 160
let y% = 100
let c% = 14
print 4 4 "w a s d: draw  n: colour  c: clear" 7
stroke
play MF T255 P32
inkey$ k$
if k$ = ""
goto stroke
end_if
let ox% = x%
let oy% = y%
' Each move keeps the pen on the window, below the help line.
if k$ = "w"
let y% dec 4
if y% < 14
let y% = 14
end_if
end_if
if k$ = "s"
let y% inc 4
if y% > 200
let y% = 200
end_if
end_if
if k$ = "a"
let x% dec 4
if x% < 0
let x% = 0
end_if
end_if
if k$ = "d"
let x% inc 4
if x% > 320
let x% = 320
end_if
end_if
if k$ = "n"
let c% inc 1
end_if
if c% > 15
let c% = 1
end_if
if k$ = "c"
cls
print 4 4 "w a s d: draw  n: colour  c: clear" 7
end_if
line ox% oy% x% y% c%
goto stroke
