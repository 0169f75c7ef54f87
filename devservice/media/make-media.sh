#!/usr/bin/env bash
# Makes the dev service's stream media with ffmpeg: a 20-second loop of four chords (MP3, 128 kbit/s CBR,
# no ID3 or Xing header, so that the loop can be repeated byte for byte) and a 10-second test picture
# with a tone (MPEG-TS, H.264 + AAC). Usage: make-media.sh OUTPUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"

# C, A minor, F, G: five seconds each, with a short fade at every change so that nothing clicks.
chord() { # $1 $2 $3: frequencies
  printf '(sin(2*PI*%s*t)+sin(2*PI*%s*t)+sin(2*PI*%s*t))' "$1" "$2" "$3"
}
env='min(1\,mod(t\,5)*8)*min(1\,(5-mod(t\,5))*8)'
expr="0.18*${env}*if(lt(t\,5)\,$(chord 261.63 329.63 392.00)\,if(lt(t\,10)\,$(chord 220.00 261.63 329.63)\,if(lt(t\,15)\,$(chord 174.61 220.00 261.63)\,$(chord 196.00 246.94 293.66))))"
expr=${expr//,/\\,}
expr=${expr//\\\\,/\\,}

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "aevalsrc=${expr}:s=44100:c=stereo:d=20" \
  -c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0 -f mp3 "$out/chords.mp3.tmp"
mv "$out/chords.mp3.tmp" "$out/chords.mp3"

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=640x360:rate=25:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=10" \
  -c:v libx264 -preset veryfast -tune zerolatency -pix_fmt yuv420p -g 25 -b:v 600k \
  -c:a aac -b:a 96k -f mpegts "$out/testcard.ts.tmp"
mv "$out/testcard.ts.tmp" "$out/testcard.ts"
