rem Velm_file music box: a tune's number, then Enter
' play in the foreground (MF) holds the shell until the
' tune's last note has started; Escape stops it.
' play.nokia plays a ringtone in the background: the
' menu comes back at once.
newwin 0 120 80 Music_box
dim n%
menu
print "1  a scale      (play)"
print "2  a fanfare    (play)"
print "3  a ringtone   (play.nokia)"
print "0  close the box"
input "Tune" n%
if n% = 1
play MF T120 O4 L8 C D E F G A B > C
end_if
if n% = 2
play MF T150 O3 L8 G > C E G4 E8 G2
end_if
' A ringtone's octave 1 is the player's: O3 here.
if n% = 3
play O3
play.nokia 4e2 8e2 8- 4e2 8- 8c2 4e2 4g2 4- 4g1
end_if
if n% = 0
end
end_if
print
goto menu
