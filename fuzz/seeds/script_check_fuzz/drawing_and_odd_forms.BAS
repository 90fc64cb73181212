newwin 1 10 10 T
dim s$
let s$ = "x
print s$; s$;
locate 99 -1
pset 700 -5 15
line 0 0 639 479 14
circle 320 240 -3 2
paint 1 1 4 4
play MB T255 L64 C D E
sound 40 1
for
next
do
loop
