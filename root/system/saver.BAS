rem Velm_file screen saver: circles and lines in a graphics window
' Starts after the idle time of line 7 of \velm.ini; Escape, or a
' right click where the title bar would be, closes it. It also ends
' by itself after 150 figures.
newwin 2,0,0,Saver
dim count%
dim page%
dim x%
dim y%
dim r%
dim c%
dim x2%
dim y2%
let count% = 0
let page% = 0
figure
let x% = rnd 320
let y% = rnd 200
let r% = rnd 40
let r% inc 5
let c% = rnd 14
let c% inc 1
wait &h3da,8
circle x%,y%,r%,c%,0
let x% = rnd 320
let y% = rnd 200
let x2% = rnd 320
let y2% = rnd 200
let c% = rnd 14
let c% inc 1
line x%,y%,x2%,y2%,c%
sleep 0.2
let count% inc 1
let page% inc 1
if page% > 49
cls
let page% = 0
end_if
if count% < 150
goto figure
end_if
end
