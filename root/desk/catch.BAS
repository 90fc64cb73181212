rem Velm_file catch: move the bar with a and d, catch ten falling balls
' Each frame waits a moment with a silent foreground pause; a key typed
' meanwhile stays in the keyboard buffer and reaches the inkey$ after it.
newwin 2 160 100 Catch
dim x%
dim x2%
dim bx%
dim by%
dim balls%
dim score%
dim k$
let x% = 140
let balls% = 0
let score% = 0
print 4 4 "a: left  d: right" 7
ball
let bx% = rnd 300
let bx% inc 10
let by% = 20
let balls% inc 1
fall
play MF T255 P16
inkey$ k$
if k$ = "a"
let x% dec 16
if x% < 0
let x% = 0
end_if
end_if
if k$ = "d"
let x% inc 16
if x% > 280
let x% = 280
end_if
end_if
let x2% = x% + 40
' The bar's row is drawn afresh; the ball moves by being drawn over in black.
line 0 190 320 196 0 bf
line x% 190 x2% 196 15 bf
circle bx% by% 6 0 1
let by% inc 6
circle bx% by% 6 14 1
if by% < 184
goto fall
end_if
' The ball is down: caught when it lies over the bar.
circle bx% by% 6 0 1
if bx% > x%
if bx% < x2%
let score% inc 1
beep
end_if
end_if
line 230 2 320 12 0 bf
print 230 4 "score" 14
print 280 4 score% 14
if balls% < 10
goto ball
end_if
print 124 90 "game over" 15
