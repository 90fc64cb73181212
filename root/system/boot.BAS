rem Velm_file boot script: runs once after the desktop is drawn
' A short greeting tune, played in the background so that the
' desktop answers at once. Add start-up statements here.
dim round%
let round% = 0
play MB T180 O3 L16
greeting
play C E G
let round% inc 1
if round% < 2
goto greeting
end_if
play L8 > C
' Every script starts with the player as the manual has it: in
' the foreground, tempo 120, octave 4, quarter notes.
play MF T120 O4 L4
end
