#!/bin/sh
# Makes the small audio files that the media tests play, one of each kind the player lists,
# each a steady tone of its own pitch so a test can tell which file sounds:
#   tone.wav 440 Hz, tone.mp3 880 Hz, tone.wma 330 Hz, tone.au 261.63 Hz, tone.aiff 392 Hz,
#   tone.mid 587.33 Hz (D5), tone.midi 659.26 Hz (E5).
# A rising tone of each FFmpeg kind (chirp.*) and a MIDI file of short notes (notes.mid) let a
# test find where a seek really landed, which a steady tone cannot show.
# Plus two mp3 files whose headers mislead: a VBR file without a Xing header, and a file cut
# off in the middle whose LAME header still counts every frame.
# Compressed WAV and AIFF-C files cut off in the middle (IMA and MS ADPCM, GSM 6.10), whose
# headers promise the whole; ADPCM WAV files from ffmpeg's own muxer, whose byte rate field is
# far from the real one; a MIDI file whose first track declares an absurd length; and files of
# a known container whose coding the player cannot decode (free-format mp3, DWVW AIFF-C,
# 36-bit AIFF), and a free-format mp3 behind a LAME Info frame. Streams of AAC, FLAC and Ogg
# Vorbis named as mp3, wav and wma.
# Needs ffmpeg (with libmp3lame, libgsm and libvorbis), sox and python3. Usage: scripts/make-fixtures.sh [DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../tests/fixtures"}
mkdir -p "$out"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

ff -f lavfi -i "sine=frequency=440:sample_rate=11025:duration=1" -af volume=0.5 \
  -c:a pcm_s16le "$out/tone.wav"
ff -f lavfi -i "sine=frequency=880:sample_rate=44100:duration=1" -af volume=0.5 -ac 2 \
  -c:a libmp3lame -b:a 32k "$out/tone.mp3"
ff -f lavfi -i "sine=frequency=330:sample_rate=22050:duration=1" -af volume=0.5 \
  -c:a wmav2 -b:a 32k "$out/tone.wma"
sox -n -r 8000 -e mu-law "$out/tone.au" synth 1 sine 261.63 vol 0.5
sox -n -r 8000 -b 16 -c 1 "$out/tone.aiff" synth 1 sine 392 vol 0.5
python3 "$here/make-midi.py" "$out"

# A rising tone makes the bit rate vary; without a Xing header the demuxer guesses the length
# from the first frame's bit rate.
ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*(200+400*t)*t):s=44100:d=3" -ac 2 \
  -c:a libmp3lame -q:a 6 -write_xing 0 "$out/vbr-noxing.mp3"
# The first half of a 2 s file: its LAME header promises 2 s.
ff -f lavfi -i "sine=frequency=880:sample_rate=44100:duration=2" -af volume=0.5 \
  -c:a libmp3lame -b:a 32k "$out/whole.tmp.mp3"
size=$(wc -c <"$out/whole.tmp.mp3")
head -c $((size / 2)) "$out/whole.tmp.mp3" >"$out/truncated.mp3"
rm "$out/whole.tmp.mp3"
chirp="aevalsrc=0.5*sin(2*PI*(200+500*t)*t):s=44100:d=1"
ff -f lavfi -i "$chirp" -ar 8000 -c:a pcm_s16le "$out/chirp.wav"
ff -f lavfi -i "$chirp" -ac 2 -c:a libmp3lame -b:a 32k "$out/chirp.mp3"
ff -f lavfi -i "$chirp" -ar 22050 -c:a wmav2 -b:a 32k "$out/chirp.wma"
ff -f lavfi -i "$chirp" -ar 8000 -c:a pcm_mulaw -f au "$out/chirp.au"
ff -f lavfi -i "$chirp" -ar 8000 -c:a pcm_s16be "$out/chirp.aiff"

# The first quarter of a file, whose header still promises the whole: 2 s of an 8 s rising
# tone, so a length measured near the end of the promise finds nothing there.
cut() { size=$(wc -c <"$1"); head -c $((size / 4)) "$1" >"$2"; rm "$1"; }
slow="aevalsrc=0.5*sin(2*PI*(200+100*t)*t):s=44100:d=8"
for codec in ima:adpcm_ima_wav ms:adpcm_ms gsm:libgsm_ms; do
  ff -f lavfi -i "$slow" -ar 8000 -c:a "${codec#*:}" "$out/whole.tmp.wav"
  cut "$out/whole.tmp.wav" "$out/cut-${codec%%:*}.wav"
done
ff -f lavfi -i "$slow" -ar 8000 -c:a adpcm_ima_qt -f aiff "$out/whole.tmp.aiff"
cut "$out/whole.tmp.aiff" "$out/cut-ima.aiff"
ff -f lavfi -i "$slow" -ar 8000 -c:a libgsm -f gsm "$out/frames.tmp.gsm"
python3 "$here/make-odd-audio.py" gsm-aifc "$out/frames.tmp.gsm" "$out/whole.tmp.aiff"
rm "$out/frames.tmp.gsm"
cut "$out/whole.tmp.aiff" "$out/cut-gsm.aiff"
# ffmpeg's WAV muxer writes a byte rate of 16000 for ADPCM, four times the real one here.
for codec in ima:adpcm_ima_wav ms:adpcm_ms; do
  ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*(200+100*t)*t):s=44100:d=6" -ar 4000 \
    -c:a "${codec#*:}" "$out/byterate-${codec%%:*}.wav"
done
# 48 kHz at 64 kbit/s makes frames of one size, which free format needs.
ff -f lavfi -i "$chirp" -ar 48000 -c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0 \
  -f mp3 "$out/cbr.tmp.mp3"
python3 "$here/make-odd-audio.py" free-format "$out/cbr.tmp.mp3" "$out/free-format.mp3"
rm "$out/cbr.tmp.mp3"
# The same behind the LAME Info frame that an encoder writes first, which FFmpeg reads as a
# frame of a known bit rate.
ff -f lavfi -i "$chirp" -ar 48000 -c:a libmp3lame -b:a 64k -id3v2_version 0 -f mp3 \
  "$out/cbr.tmp.mp3"
python3 "$here/make-odd-audio.py" free-format-info "$out/cbr.tmp.mp3" "$out/free-format-info.mp3"
rm "$out/cbr.tmp.mp3"
# Other codings that FFmpeg decodes, under a name of another kind, as renamed downloads are:
# AAC (ADTS), FLAC and Ogg Vorbis, each a rising tone.
ff -f lavfi -i "$chirp" -ar 22050 -c:a aac -b:a 32k -f adts "$out/chirp-aac.mp3"
ff -f lavfi -i "$chirp" -ar 8000 -c:a flac -f flac "$out/chirp-flac.wav"
ff -f lavfi -i "$chirp" -ar 22050 -c:a libvorbis -q:a 0 -f ogg "$out/chirp-vorbis.wma"
python3 "$here/make-odd-audio.py" dwvw "$out/dwvw.aiff"
python3 "$here/make-odd-audio.py" pcm36 "$out/pcm36.aiff"
ls -l "$out"
