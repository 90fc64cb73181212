rem Velm_file clock: the time, until Escape
' A dial in a graphics window, the time drawn afresh
' every second: print reads time$ anew each time it
' shows it; date$ is the day the desktop started.
newwin 2,200,140,Clock
circle 160,100,90,9,0
circle 160,100,86,1,0
print 113,62,"velm clock",11
print 113,130,date$,3
tick
' Black out the old time, then write the new one.
line 116,90,204,104,0,bf
print 121,94,time$,14
sleep 1
goto tick
