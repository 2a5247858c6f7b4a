# Sourced by the scripts that build the player's FFmpeg, for Linux (media-ffmpeg.sh) and for
# Windows (windows-sdk.sh), so that both decode the same files. Only what decodes mp3, wav, wma,
# au and aiff with every coding they carry, and the AAC, FLAC and Ogg streams found under those
# names; the file protocol and nothing of the network, devices, filters or pictures.
ffmpeg_version=7:5.1.9-0+deb12u1
ffmpeg_parts=(
  --disable-programs --disable-doc --disable-debug --disable-everything
  --disable-avdevice --disable-avfilter --disable-swscale --disable-postproc
  --enable-avformat --enable-avcodec --enable-swresample --enable-protocol=file
  --enable-demuxer=mp3,wav,w64,aiff,au,asf,aac,flac,ogg
  --enable-parser=mpegaudio,gsm,aac,flac,vorbis,opus
  --enable-decoder='mp1*,mp2*,mp3*,wmav1,wmav2,wmapro,wmavoice,wmalossless,gsm,gsm_ms'
  --enable-decoder='pcm_*,adpcm_*,aac,flac,vorbis,opus'
)
