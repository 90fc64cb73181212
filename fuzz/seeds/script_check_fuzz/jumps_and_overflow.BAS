dim a%
dim a%
let a% = 32767
let a% inc 1
label
if a% < 0
goto label
end_if
goto nowhere
gosub sub
return
sub
return
end
