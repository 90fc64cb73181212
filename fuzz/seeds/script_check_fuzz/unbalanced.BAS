if
if
end_if
dim
dim x%
dim y$
let y$ = date$
let y$ = time$
let q% = 1
input
