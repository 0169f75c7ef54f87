NumberOfEntries=1
File1=http://radio.example.org/uno
