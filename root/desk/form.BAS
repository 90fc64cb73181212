rem Velm_file form: three fields, then a card of them
' input collects keys until Enter; an integer variable
' takes digits only. Backspace does not erase.
newwin 0 40 60 Form
dim name$
dim town$
dim age%
dim later%
dim letters%
print "Please fill in the form."
print
input "Your name" name$
input "Your town" town$
input "Your age" age%
let later% = age% + 10
let letters% = len name$
print
print "---------- your card ----------"
print "Name: ";
print name$
print "Town: ";
print town$
print "Age:";
print age%
print "In ten years you will be";
print later%
print "Letters in your name:";
print letters%
print
print "Escape closes the form."
idle
sleep 1
goto idle
