rem Velm_file clock: the time, until Escape
newwin 2,200,140,Clock
circle 160,100,90,9,0
circle 160,100,86,1,0
print 113,62,"velm clock",11
tick
line 116,90,204,104,0,bf
print 121,94,time$,14
sleep 1
goto tick
