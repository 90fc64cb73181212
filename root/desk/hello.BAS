rem Velm_file hello: a text window that greets you
newwin 0,100,100,Hello
print "Hello from velm"
print
print "This window closes by itself"
print "in three seconds."
sleep 3
end
