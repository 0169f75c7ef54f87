[playlist]
NumberOfEntries=5
File1=http://radio.example.org/uno
Title1=Radio Uno
Title2=Radio senza indirizzo
File3=../relative/stream.mp3
Title3=Relativa
file5=https://radio.example.org/cinque
title5=Radio Cinque
Version=2
