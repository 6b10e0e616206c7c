// The durations read from the files themselves against the real ffprobe: Debian's ffmpeg makes a table of small
// real files, and for each the built-in reader must give what ProbeDuration takes from ffprobe's output.
#include "media/media_duration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media/duration_probe.h"
#include "mini_media.h"
#include "stand_in_probe.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// What the batch takes from ffprobe for the file: the same command line, the same reading of its answer.
int64_t FromFfprobe(const std::string& path) {
    std::string output = Shell("ffprobe -v error -print_format ini -show_format -show_streams -i '" + path + "'");
    // ffprobe.exe ends its lines with CR LF.
    std::string crlf;
    for (const char c : output) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return ParseProbeDuration(crlf);
}

struct Made {
    const char* name;
    const char* file;
    std::string arguments;  // ffmpeg's, before the output file
};

const std::string kVideo = "-f lavfi -i testsrc=size=64x48:rate=25 ";
const std::string kTone = "-f lavfi -i sine=frequency=440:sample_rate=44100 ";
const std::string kH264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p ";

const Made kTable[] = {
    {"h264 MP4 without sound", "v.mp4", kVideo + "-t 2.3 " + kH264},
    {"h264 MP4 with AAC sound", "va.mp4",
     "-f lavfi -i testsrc=size=64x48:rate=30000/1001 -f lavfi -i sine=sample_rate=48000 -t 3.37 " + kH264 +
         "-c:a aac "},
    {"the sound track first", "af.mp4", kTone + kVideo + "-t 2.1 -map 0:a -map 1:v " + kH264 + "-c:a aac "},
    {"h264 with B-frames (composition offsets and an edit list), index in front", "bframes.mp4",
     kVideo + kTone + "-t 2.96 -c:v libx264 -preset medium -bf 3 -pix_fmt yuv420p -c:a aac -movflags +faststart "},
    {"AAC M4A", "a.m4a", kTone + "-t 4.7 -c:a aac "},
    {"MOV", "v.mov",
     "-f lavfi -i testsrc=size=64x48:rate=24 -f lavfi -i sine=sample_rate=48000 -t 1.9 " + kH264 + "-c:a aac "},
    {"MOV with raw PCM sound first", "pcm.mov",
     kTone + kVideo + "-t 1.7 -map 0:a -map 1:v " + kH264 + "-c:a pcm_s16le "},
    {"fragmented MP4", "frag.mp4",
     kVideo + kTone + "-t 3.3 -g 10 " + kH264 + "-c:a aac -movflags frag_keyframe+empty_moov "},
    {"fragmented MP4 with its first fragment in the moov", "frag2.mp4",
     kVideo + "-t 2.6 -g 8 " + kH264 + "-movflags frag_keyframe "},
    {"an edit list that starts later (a cut copy)", "cut.mp4", "-ss 0.7 -i {va.mp4} -c copy "},
    {"an edit list with a delay before the sound", "delay.mp4",
     kVideo + "-itsoffset 0.6 " + kTone + "-t 2 -map 1:a -map 0:v " + kH264 + "-c:a aac "},
    {"five and a half hours at a timescale of 1,000,000 (64-bit fields)", "long.mp4",
     "-f lavfi -i color=c=black:size=16x16:rate=1 -t 19801 " + kH264 + "-video_track_timescale 1000000 "},
    {"WAV, 16-bit", "s16.wav", "-f lavfi -i sine=sample_rate=22050 -t 1.234 -c:a pcm_s16le "},
    {"WAV, 32-bit float, stereo", "f32.wav", "-f lavfi -i sine=sample_rate=48000 -ac 2 -t 2.5 -c:a pcm_f32le "},
    {"WAV, 24-bit, six channels (extensible)", "s24.wav",
     "-f lavfi -i sine=sample_rate=44100 -ac 6 -t 0.9 -c:a pcm_s24le "},
    {"RF64", "rf64.wav", "-f lavfi -i sine=sample_rate=8000 -t 3.1 -c:a pcm_u8 -rf64 always "},
};

// Files of kinds only ffprobe reads.
const Made kOthers[] = {
    {"Matroska", "v.mkv", kVideo + kTone + "-t 1.5 " + kH264 + "-c:a aac "},
    {"AVI", "v.avi", kVideo + "-t 1.5 "},
    {"MPEG-TS", "v.ts", kVideo + "-t 1.5 "},
    {"FLV", "v.flv", kVideo + "-t 1.5 "},
};

// MP3 files as ffmpeg makes them, and some of them edited afterwards as other encoders and taggers write theirs.
const std::string kMp3 = "-c:a libmp3lame ";
const std::string kSong = "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 3.3 ";
const std::string kVbr = kSong + kMp3 + "-q:a 4 ";

size_t Id3v2Size(std::string_view file) {
    if (file.size() < 10 || !file.starts_with("ID3")) return 0;
    const auto b = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(file[i]) & 0x7F); };
    return 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
}
std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 8 & 0xFF),
            static_cast<char>(v & 0xFF)};
}
// A Fraunhofer encoder's VBRI header where ffmpeg wrote its Xing header, with the same counts.
std::string XingToVbri(std::string file) {
    const size_t start = Id3v2Size(file), xing = file.find("Xing", start);
    if (xing == std::string::npos || xing > start + 40) return {};
    const std::string frames = file.substr(xing + 8, 4), bytes = file.substr(xing + 12, 4);
    file.replace(xing, 120, std::string(120, '\0'));
    file.replace(start + 36, 18, "VBRI" + std::string("\x00\x01\x04\x51\x00\x4B", 6) + bytes + frames);
    return file;
}
// The ID3v2.4 tag in front marked as having a footer, and the footer after it.
std::string WithFooter(std::string file) {
    const size_t end = Id3v2Size(file);
    if (end == 0 || file[3] != 4) return {};
    file[5] = static_cast<char>(file[5] | 0x10);
    return file.insert(end, "3DI" + file.substr(3, 7));
}
std::string WithTwoTags(std::string file) { return file.insert(0, file.substr(0, Id3v2Size(file))); }
// An APE tag (with its header) and an ID3v1 tag behind the frames.
std::string WithTailTags(std::string file) {
    const std::string items = std::string("\x05\0\0\0\0\0\0\0Title\0hello", 19);
    const auto part = [&](char flags) {
        return "APETAGEX" + std::string("\xD0\x07\0\0", 4) + std::string(1, static_cast<char>(items.size() + 32)) +
               std::string("\0\0\0\x01\0\0\0\0\0\0", 11) + std::string(1, flags) + std::string(8, '\0');
    };
    return file + part('\xA0') + items + part('\x80') + "TAG" + std::string(125, ' ');
}

struct MadeMp3 {
    const char* name;
    const char* file;
    std::string arguments;                  // ffmpeg's, before the output file
    std::string (*edit)(std::string) = {};  // what becomes of ffmpeg's file
    const char* measuredAs = nullptr;       // the file ffprobe's figure is taken from, when not this one
};

const MadeMp3 kMp3Table[] = {
    {"CBR 128 kbit/s, Info header, ID3v2 in front", "cbr.mp3", kSong + kMp3 + "-b:a 128k "},
    {"CBR without a header nor tags (size over rate)", "cbr-bare.mp3",
     kSong + kMp3 + "-b:a 128k -write_xing 0 -id3v2_version 0 "},
    {"CBR without a header, ID3v1 at the end", "cbr-v1.mp3",
     kSong + kMp3 + "-b:a 160k -write_xing 0 -write_id3v1 1 -metadata title=夏日 "},
    {"VBR, Xing header", "vbr.mp3", kVbr},
    {"VBR, ID3v2.3 with a cover picture in front", "cover.mp3",
     "-f lavfi -i sine=sample_rate=48000 -f lavfi -i testsrc=size=160x120:rate=1 -t 2.7 -map 0:a -map 1:v "
     "-frames:v 1 -c:v png " + kMp3 + "-q:a 2 -id3v2_version 3 -metadata title=歌 "},
    {"MPEG-2 layer III, 22.05 kHz mono, CBR", "mpeg2.mp3",
     "-f lavfi -i sine=sample_rate=22050 -t 2.2 -ac 1 " + kMp3 + "-b:a 32k "},
    {"MPEG-2.5 layer III, 8 kHz, VBR", "mpeg25.mp3", "-f lavfi -i sine=sample_rate=8000 -t 1.7 " + kMp3 + "-q:a 6 "},
    {"MPEG-1 layer II (ffmpeg's mp2)", "layer2.mp3",
     "-f lavfi -i sine=sample_rate=48000 -t 2.5 -c:a mp2 -b:a 192k -f mp2 "},
    {"VBR, VBRI header (no ID3v2)", "vbri.mp3", kVbr + "-id3v2_version 0 ", XingToVbri},
    {"VBR, ID3v2.4 with a footer", "footer.mp3", kVbr, WithFooter},
    {"VBR, two ID3v2 tags in front", "two-tags.mp3", kVbr, WithTwoTags},
    {"CBR without a header, APE and ID3v1 at the end", "tail-tags.mp3",
     kSong + kMp3 + "-b:a 128k -write_xing 0 ", WithTailTags},
    // ffprobe only estimates this one from the bit rate of its first frames; the frames counted are its twin's
    // with a header, the same encoding.
    {"VBR without a header (the frames counted)", "vbr-bare.mp3", kVbr + "-write_xing 0 ", {}, "vbr.mp3"},
};

class MediaDurations : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        for (const Made& m : kTable) {
            std::string arguments = m.arguments;
            if (const size_t at = arguments.find("{va.mp4}"); at != std::string::npos)
                arguments.replace(at, 8, "'" + Path("va.mp4") + "'");
            Make(arguments, m.file);
        }
        for (const Made& m : kOthers) Make(m.arguments, m.file);
        for (const MadeMp3& m : kMp3Table) {
            Make(m.arguments, m.file);
            if (m.edit) {
                const std::string edited = m.edit(ReadBytes(Path(m.file)));
                ASSERT_FALSE(edited.empty()) << m.name;
                folder_->Write(m.file, edited);
            }
        }
    }
    static void Make(const std::string& arguments, const char* file) {
        const std::string command = "ffmpeg -v error -y -nostdin " + arguments + "'" + Path(file) + "' 2>&1";
        const std::string said = Shell(command);
        ASSERT_TRUE(FileExists(Path(file))) << command << "\n" << said;
    }
    static void TearDownTestSuite() { delete folder_; }
    static std::string Path(const char* file) { return JoinPath(folder_->Path(), file); }
    static inline TempFolder* folder_ = nullptr;
};

TEST_F(MediaDurations, EveryFileReadsAsFfprobeReadsIt) {
    for (const Made& m : kTable) {
        SCOPED_TRACE(m.name);
        const std::string path = Path(m.file);
        const int64_t expected = FromFfprobe(path);
        ASSERT_GT(expected, 0) << "ffprobe could not read " << path;
        const MediaDuration read = ReadMediaDuration(path);
        EXPECT_EQ(read.outcome, MediaDuration::Outcome::Read) << read.problem;
        EXPECT_EQ(read.durationUs, expected);
        std::printf("  %-66s %14lld us\n", m.name, static_cast<long long>(read.durationUs));
    }
}

TEST_F(MediaDurations, Mp3sReadWithin30MsOfFfprobe) {
    std::printf("  %-52s %12s %12s %9s\n", "file kind", "ffprobe s", "ours s", "diff ms");
    for (const MadeMp3& m : kMp3Table) {
        SCOPED_TRACE(m.name);
        const std::string path = Path(m.file);
        const int64_t ffprobe = FromFfprobe(Path(m.measuredAs ? m.measuredAs : m.file));
        ASSERT_GT(ffprobe, 0) << "ffprobe could not read " << path;
        const MediaDuration read = ReadMediaDuration(path);
        EXPECT_EQ(read.outcome, MediaDuration::Outcome::Read) << read.problem;
        EXPECT_LE(std::llabs(read.durationUs - ffprobe), 30'000) << read.durationUs << " against " << ffprobe;
        std::printf("  %-52s %12.6f %12.6f %9.3f\n", m.name, ffprobe / 1e6, read.durationUs / 1e6,
                    (read.durationUs - ffprobe) / 1e3);
        if (m.measuredAs) std::printf("  %-52s %12.6f (ffprobe's estimate of this file)\n", "", FromFfprobe(path) / 1e6);
    }
}

// The small files the batch tests measure are files ffprobe reads the same way.
TEST_F(MediaDurations, TheTestsSmallFilesAreRealMedia) {
    TempFolder scratch;
    const std::string mp4 = scratch.Write("小.mp4", testing::MiniMp4(6.993908)),
                      wav = scratch.Write("小.wav", testing::MiniWav(1.5)),
                      mp3 = scratch.Write("小.mp3", testing::MiniMp3(4.2));
    for (const std::string& path : {mp4, wav, mp3}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ReadMediaDuration(path).durationUs, FromFfprobe(path));
        EXPECT_GT(FromFfprobe(path), 0);
    }
}

// A file cut short, or one whose index never got written, has no duration: never a wrong one. What is not a
// file of these formats is left to ffprobe.
TEST_F(MediaDurations, DamagedFilesAreSaidToBeAndOthersAreLeftToFfprobe) {
    TempFolder scratch;
    const std::string whole = ReadBytes(Path("va.mp4")), wav = ReadBytes(Path("s16.wav"));
    // ffmpeg writes the moov at the end: cut anywhere, the index is missing or incomplete.
    const size_t moov = whole.rfind("moov") - 4;
    struct Case {
        const char* name;
        std::string file, bytes;
        MediaDuration::Outcome outcome;
    };
    const Case cases[] = {
        {"an MP4 cut in its index", "cut-index.mp4", whole.substr(0, moov + 200), MediaDuration::Outcome::Damaged},
        {"an MP4 whose recording never ended (no index)", "no-index.mp4", whole.substr(0, moov),
         MediaDuration::Outcome::Damaged},
        {"an MP4 cut in the middle of its data", "cut-data.mp4", whole.substr(0, moov / 2),
         MediaDuration::Outcome::Damaged},
        {"a WAV cut in its data", "cut.wav", wav.substr(0, wav.size() / 2), MediaDuration::Outcome::Damaged},
        {"a WAV without its data", "header.wav", wav.substr(0, 36), MediaDuration::Outcome::Damaged},
        {"a Matroska file named .mp4", "named.mp4", "\x1A\x45\xDF\xA3" + std::string(400, '\0'),
         MediaDuration::Outcome::Refused},
        {"an MKV", "a.mkv", whole, MediaDuration::Outcome::Refused},
        {"an empty file", "empty.mov", "", MediaDuration::Outcome::Damaged},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const MediaDuration read = ReadMediaDuration(scratch.Write(k.file, k.bytes));
        EXPECT_EQ(read.outcome, k.outcome);
        EXPECT_EQ(read.durationUs, 0);
        EXPECT_EQ(read.problem.empty(), k.outcome != MediaDuration::Outcome::Damaged) << read.problem;
    }
    EXPECT_FALSE(ReadsDurationItself("a.mkv"));
    EXPECT_TRUE(ReadsDurationItself("C:\\素材\\片段.MP4"));
}

// Without ffprobe.exe a file no reader here measures is told by its content: no format at all, cut short, or a
// kind only ffprobe.exe reads (the one case that names it). With ffprobe.exe there, what the readers leave goes
// to it, and what they found cut or broken does not.
TEST_F(MediaDurations, WhyAFileHasNoDurationWithAndWithoutFfprobe) {
    TempFolder clips, run;
    const std::string bin = JoinPath(run.Path(), "bin");
    const auto head = [](const char* file, size_t bytes) { return ReadBytes(Path(file)).substr(0, bytes); };
    const auto half = [](const char* file) {
        const std::string whole = ReadBytes(Path(file));
        return whole.substr(0, whole.size() / 2);
    };
    const std::string needs = "）需要 ffprobe.exe 才能读取时长，请把它放到 " + bin;
    struct Case {
        const char* file;
        std::string bytes;
        std::string reason;  // without ffprobe.exe; those that start with 文件不完整 say more after it
        bool probed;         // with it: measured by it
    };
    const Case cases[] = {
        {"说明.mp4", "这不是视频，是一段说明文字。\r\n第二行。\r\n", std::string(kNotMediaReason), true},
        {"空.mov", "", std::string(kNotMediaReason), false},
        {"零.mp4", std::string(4096, '\0'), std::string(kNotMediaReason), true},
        {"零.wav", std::string(4096, '\0'), std::string(kNotMediaReason), true},
        {"零.mp3", std::string(4096, '\0'), std::string(kNotMediaReason), true},
        {"说明.mkv", "1\r\n00:00:00,000 --> 00:00:02,500\r\n字幕\r\n", std::string(kNotMediaReason), true},
        {"断.mp4", half("va.mp4"), std::string(kIncompleteReason), false},
        {"断.mov", head("v.mov", 5), std::string(kIncompleteReason), false},
        {"断.wav", half("s16.wav"), std::string(kIncompleteReason), false},
        {"头.wav", head("s16.wav", 20), std::string(kIncompleteReason), false},
        {"断.mp3", half("vbr.mp3"), std::string(kIncompleteReason), false},
        {"片段.mkv", ReadBytes(Path("v.mkv")), "这种格式（.mkv" + needs, true},
        {"头.mkv", head("v.mkv", 64), "这种格式（.mkv" + needs, true},
        {"片段.avi", head("v.avi", 64), "这种格式（.avi" + needs, true},
        {"片段.ts", ReadBytes(Path("v.ts")), "这种格式（.ts" + needs, true},
        {"片段.flv", head("v.flv", 64), "这种格式（.flv" + needs, true},
        {"其实是 Matroska.mp4", ReadBytes(Path("v.mkv")), "这种格式（Matroska，扩展名却是 .mp4" + needs, true},
        {"其实是 AVI.mp3", ReadBytes(Path("v.avi")), "这种格式（AVI，扩展名却是 .mp3" + needs, true},
        {"其实是 MP4.wav", ReadBytes(Path("va.mp4")), "这种格式（MP4/MOV，扩展名却是 .wav" + needs, true},
    };
    testing::StandInProbe runner;
    runner.answer = {true, "duration=7.500000\r\n"};
    for (const bool probe : {false, true}) {
        if (probe) run.Write("bin/ffprobe.exe", "MZ");
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.file) + (probe ? " with ffprobe.exe" : " without ffprobe.exe"));
            const std::string clip = clips.Write(k.file, k.bytes);
            runner.command.clear();
            const ProbeResult measured = MeasureClip(runner, run.Path(), clip, {});
            if (probe && k.probed) {
                EXPECT_EQ(measured.durationUs, 7'500'000);
                EXPECT_NE(runner.command.find(clip), std::string::npos);
                continue;
            }
            EXPECT_EQ(measured.durationUs, 0);
            EXPECT_TRUE(runner.command.empty()) << runner.command;
            if (k.reason == kIncompleteReason) {
                EXPECT_TRUE(measured.problem.starts_with(k.reason)) << measured.problem;
            } else {
                EXPECT_EQ(measured.problem, k.reason);
            }
        }
    }
    // Those read here need neither.
    std::filesystem::remove(ToFsPath(JoinPath(bin, "ffprobe.exe")));
    EXPECT_EQ(MeasureClip(runner, run.Path(), Path("vbr.mp3"), {}).durationUs, FromFfprobe(Path("vbr.mp3")));
}

}  // namespace
}  // namespace plemora
