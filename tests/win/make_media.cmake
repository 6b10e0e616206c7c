# Real media for the Windows tests, made by Debian's ffmpeg as the build runs, with what its ffprobe says of
# each (the first "duration=" line, as the batch reads ffprobe.exe's answer).
#   cmake -DFFMPEG=… -DFFPROBE=… -DOUT=<folder> -P make_media.cmake
file(MAKE_DIRECTORY ${OUT})
set(video -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100)
set(h264 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac)
foreach(made "first.mp4|-t;2.5" "second.mp4|-t;3.72" "matroska.mkv|-t;2")
  string(REPLACE "|" ";" parts "${made}")
  list(GET parts 0 name)
  list(SUBLIST parts 1 -1 length)
  execute_process(COMMAND ${FFMPEG} -nostdin -v error -y ${video} ${length} ${h264} ${OUT}/${name}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ffmpeg could not make ${name}")
  endif()
  execute_process(COMMAND ${FFPROBE} -v error -print_format ini -show_format -show_streams -i ${OUT}/${name}
                  OUTPUT_VARIABLE said RESULT_VARIABLE failed)
  string(REGEX MATCH "duration=[^\n]*" first "${said}")
  if(failed OR NOT first)
    message(FATAL_ERROR "ffprobe could not read ${name}")
  endif()
  file(WRITE ${OUT}/${name}.ffprobe "${first}\r\n")
endforeach()
# Music for the variations' folder: a VBR file with a Xing header and ID3v2 in front, and a CBR one shorter than
# any product.
foreach(made "summer.mp3|-t;20;-q:a;4" "short.mp3|-t;2;-b:a;128k")
  string(REPLACE "|" ";" parts "${made}")
  list(GET parts 0 name)
  list(SUBLIST parts 1 -1 options)
  execute_process(COMMAND ${FFMPEG} -nostdin -v error -y -f lavfi -i sine=frequency=330:sample_rate=44100
                          -c:a libmp3lame ${options} ${OUT}/${name}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ffmpeg could not make ${name}")
  endif()
endforeach()
