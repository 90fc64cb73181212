rem Velm_file catch: a and d move the bar; catch balls
' Keys wait in the buffer in the pause before inkey$.
newwin 2 160 100 Catch
dim x%
dim x2%
dim bx%
dim by%
dim score%
dim k$
ball
let bx% = rnd 300
let by% = 20
fall
play MF T255 P16
inkey$ k$
if k$ = "a"
if x% > 0
let x% dec 16
end_if
end_if
if k$ = "d"
if x% < 280
let x% inc 16
end_if
end_if
let x2% = x% + 40
line 0 180 320 196 0 bf
line x% 190 x2% 196 15 bf
print 270 181 score% 14
circle bx% by% 6 0 1
let by% inc 6
circle bx% by% 6 14 1
if by% < 184
goto fall
end_if
if bx% > x%
if bx% < x2%
let score% inc 1
end_if
end_if
goto ball
