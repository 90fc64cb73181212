rem Velm_file shapes: boxes, a disc and rays
newwin 1,160,60,Shapes
line 20,40,100,100,1,bf
line 20,40,100,100,0,b
circle 160,70,30,4,1
circle 160,70,30,0,0
line 220,40,300,100,2,bf
line 220,40,300,100,0,b
print 72,104,"press Escape to close",0
dim i%
let i% = 0
rays
line 160,190,i%,124,9
let i% inc 20
if i% < 321
goto rays
end_if
stay
sleep 1
goto stay
