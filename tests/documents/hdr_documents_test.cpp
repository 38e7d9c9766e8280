// Panoramas of float light through their files: every OpenEXR and Radiance record saved and
// opened again, float and 8-bit panoramas across the formats, light that is no number.
#include "codecs/exr_codec.h"
#include "codecs/png_codec.h"
#include "document_fixture.h"
#include "documents/read_from_file.h"
#include "documents/recovery_file.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "face_store/face_rows.h"
#include "geometry/painted_six_image.h"
#include "image/exposure.h"
#include "platform/settings_store.h"

#include <Imath/half.h>

#include <cmath>
#include <limits>

namespace {

// Builds six faces whose every value tells its face, place and channel, sends them through the
// save and open rows of the shared type table, and compares what comes back. saveAs turns a type
// id into a save row and writes; reopen turns the same id into an open row and reads into a new
// document, since the two lists number their rows separately. What the user would be told collects
// in the fixture's messages, so a test that counts them needs the list empty beforehand. Save
// options come from hdrPrompts, or from the stored settings where a test uses the fixture's own
// prompts.
const FileTypeTable& table = standardFileTypes();

// The base class is built before these members, so its folder is ready when state_ is initialised
// from it.
class HdrDocuments : public DocumentTest {
protected:
    // Tests set the sample kind and the exposure here directly; options keep their last value
    // until the test ends, so an order of saves within a test matters.
    SaveOptionsPrompts hdrPrompts;
    // The recovery lives in the user's state folder, which must be the test's.
    ScopedVariable state_{"HALVOREN_STATE_HOME", (folder / "state").string()};
};

// The light of face pixel (x, y) of face f: values above 1, every one a half exactly, so
// that swaps, turns and mirrors show and OpenEXR's halves keep them.
float tagged(std::size_t f, int x, int y, int channel) {
    // With a side of 4 every value is unique: places reach 8 * 3 + 3 = 27, under the channel step
    // of 30, and channels add up to 60, so a face spans 87, under the face step of 100. The
    // largest value is 587.5. Halves step by 0.5 from 512 to 1024 and by 1 above that, so a side
    // beyond 52 would lose the final 0.5.
    return float(100 * f + 8 * std::size_t(x) + std::size_t(y) + 30 * std::size_t(channel)) + 0.5f;
}

SixImage::Faces taggedFloatFaces(int side) {
    SixImage::Faces faces;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        faces[f] = TiledFace({side, side}, PixelFormat::rgbFloat32, {});
        const FaceWriter rows(faces[f]);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<float*>(rows.row(y));
            for (int x = 0; x < side; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // Floats lie three to a pixel, red first, unlike the 8-bit faces, which put
                    // blue first.
                    row[3 * x + c] = tagged(f, x, y, c);
                }
            }
        }
    }
    return faces;
}

// The largest difference of two float faces' values relative to the larger of them.
float worstRelativeDifference(const TiledFace& a, const TiledFace& b) {
    // The loops run over the size of a, so b must be at least as large, and both must hold three
    // floats a pixel.
    const FaceReader ra(a), rb(b);
    float worst = 0.0f;
    for (int y = 0; y < ra.height(); ++y) {
        const auto* pa = reinterpret_cast<const float*>(ra.row(y));
        const auto* pb = reinterpret_cast<const float*>(rb.row(y));
        for (int i = 0; i < 3 * ra.width(); ++i) {
            // The floor of 1e-6 keeps two zeros from dividing zero by zero. Otherwise the larger
            // magnitude is the scale: 100 against 99 gives 0.01.
            const float scale = std::max({std::fabs(pa[i]), std::fabs(pb[i]), 1e-6f});
            worst = std::max(worst, std::fabs(pa[i] - pb[i]) / scale);
        }
    }
    return worst;
}

// Faces of any pixel format are taken as they are; the 8-bit test passes byte faces through here
// too.
std::unique_ptr<SixImage> floatDocument(SixImage::Faces faces) {
    auto document = std::make_unique<SixImage>();
    EXPECT_TRUE(document->replaceFaces(std::move(faces)));
    return document;
}

// A failed ASSERT leaves only this helper, not the calling test. The name and type stay set on the
// document, so a later save must set both again, as each call here does.
void saveAs(SixImage& document, DocumentPrompts& prompts, const std::string& fileName,
            const std::string& id) {
    ASSERT_TRUE(document.setFileName(fileName));
    document.setSaveType(table.findSaveId(id));
    ASSERT_TRUE(writeToFile(document, prompts));
}

// The outcome of the read is not checked here; callers look at highDynamicRange, the pixels or the
// messages.
std::unique_ptr<SixImage> reopen(DocumentPrompts& prompts, const std::string& fileName,
                                 const std::string& id) {
    auto document = std::make_unique<SixImage>();
    readFromFile(*document, prompts, table.findOpenId(id), fileName);
    return document;
}

} // namespace

TEST_F(HdrDocuments, EveryFloatRecordOfFacesKeepsItsFacesWhereTheyBelong) {
    const auto source = floatDocument(taggedFloatFaces(4));
    for (int save = 0; save < table.saveCount(); ++save) {
        const FileType& type = table.saveType(save);
        // Equirectangular types resample the faces, so they cannot give back each pixel; the next
        // test covers them with faces of one colour.
        if (!type.holdsFloat() || type.layout == PanoramaLayout::Equirectangular) {
            continue;
        }
        SCOPED_TRACE(type.id);
        const bool exr = type.id.ends_with("-exr");
        for (const FloatSamples samples : {FloatSamples::half, FloatSamples::full}) {
            hdrPrompts.options.exrSamples = samples;
            // The id in the stem keeps the types' files apart. The name does not depend on the
            // sample kind, so the second round writes over the first.
            const std::string name = path("sky_" + type.id) + table.saveName("", save);
            saveAs(*source, hdrPrompts, name, type.id);
            const auto read = reopen(hdrPrompts, name, type.id);
            ASSERT_TRUE(read->highDynamicRange());
            // For RGBE, a pixel with blue at 587.5 has a step of 1024 / 256 = 4 shared by all
            // three channels. Its red, at least 500, is then off by less than 4, or 0.8 %, within
            // the 1/64 (about 1.6 %) allowed.
            for (std::size_t f = 0; f < cubeFaceCount; ++f) {
                // Halves hold these values exactly; RGBE keeps 8 bits of the largest channel.
                EXPECT_LE(worstRelativeDifference(read->faces()[f], source->faces()[f]),
                          exr ? 0.0f : 1.0f / 64)
                    << "face " << f;
            }
        }
    }
    // Nothing was tone-mapped and no light replaced: no message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(HdrDocuments, ASphereOfFloatLightKeepsItsRangeThroughBothFormats) {
    // A bright sky above 1 everywhere and a sun of 30000 straight up.
    SixImage::Faces faces = taggedFloatFaces(32);
    for (std::size_t f = 0; f < cubeFaceCount; ++f) {
        const FaceWriter rows(faces[f]);
        for (int y = 0; y < 32; ++y) {
            auto* row = reinterpret_cast<float*>(rows.row(y));
            for (int i = 0; i < 96; ++i) {
                // Every tagged value is overwritten, so each face is one flat grey. Sampling
                // inside a face then mixes equal values, and only pixels near an edge can pick up
                // a neighbour's light.
                row[i] = f == faceIndex(CubeFace::Up) ? 30000.0f : 4.0f + float(f);
            }
        }
    }
    const auto source = floatDocument(std::move(faces));
    for (const char* id : {"equirect-exr", "equirect-hdr"}) {
        SCOPED_TRACE(id);
        const std::string name =
            path(std::string("sky_") + id) + table.saveName("", table.findSaveId(id));
        saveAs(*source, hdrPrompts, name, id);
        const auto read = reopen(hdrPrompts, name, id);
        ASSERT_TRUE(read->highDynamicRange());
        // Opened faces are a quarter of the picture's width, so a side of 32 means the picture was
        // saved 128 pixels wide.
        ASSERT_EQ(read->faceSize(CubeFace::Front), (IntSize{32, 32}));
        // The middle of each face comes back as it was, the sun's face whole.
        for (std::size_t f = 0; f < cubeFaceCount; ++f) {
            const FaceReader rows(read->faces()[f]);
            const auto* middle = reinterpret_cast<const float*>(rows.pixel(16, 16));
            const float expected = f == faceIndex(CubeFace::Up) ? 30000.0f : 4.0f + float(f);
            // The 1 % leaves room for RGBE: at 30000 its step is 32768 / 256 = 128, about 0.4 %.
            EXPECT_NEAR(middle[0], expected, expected / 100) << "face " << f;
        }
    }
}

TEST_F(HdrDocuments, EightBitPanoramasBecomeLightAndComeBackAsTheSameBytes) {
    // An 8-bit panorama saved as OpenEXR holds the light its bytes show; that float panorama
    // saved as PNG at 0 stops gives the bytes again, and says it was tone-mapped.
    auto bytes = floatDocument(taggedFaces({8, 8}));
    saveAs(*bytes, hdrPrompts, path("sky_Front.png"), "unity-png");
    saveAs(*bytes, hdrPrompts, path("sky_Front.exr"), "unity-exr");
    EXPECT_TRUE(messages.empty());
    const auto light = reopen(hdrPrompts, path("sky_Front.exr"), "unity-exr");
    ASSERT_TRUE(light->highDynamicRange());
    // The default exposure must be the one both saves use, since the bytes return only if light is
    // made and shown by the same curve.
    const ShownToLinear linear(Exposure{});
    const FaceReader front(light->face(CubeFace::Front));
    EXPECT_EQ(reinterpret_cast<const float*>(front.pixel(3, 5))[0],
              float(Imath::half(linear[5]))); // red holds y
    // This is the first save that goes from float to 8 bits, hence the first message; the two
    // saves above were silent.
    saveAs(*light, hdrPrompts, path("again_Front.png"), "unity-png");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("again_Front.png"), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find("tone-mapped"), std::string::npos);
    EXPECT_NE(messages[0].text.find("+0.0 stops"), std::string::npos);
    const auto again = reopen(hdrPrompts, path("again_Front.png"), "unity-png");
    for (std::size_t f = 0; f < cubeFaceCount; ++f) {
        EXPECT_TRUE(samePixels(again->faces()[f], *pictureOfFace(bytes->faces()[f])))
            << "face " << f;
    }
}

TEST_F(HdrDocuments, AFloatPanoramaInEightBitsIsShownAtTheExposureChosen) {
    const auto source = floatDocument(taggedFloatFaces(4));
    for (const Exposure exposure :
         {Exposure{-10.0f, ToneCurve::clip}, Exposure{-8.0f, ToneCurve::filmic}}) {
        hdrPrompts.options.exposure = exposure;
        // The unity-png save further down leaves its own message behind, which would spoil the
        // next round's count of one.
        messages.clear();
        saveAs(*source, hdrPrompts, path("shown.png"), "equirect-png");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find(std::string(toneCurveName(exposure.curve)) + " curve"),
                  std::string::npos)
            << messages[0].text;
        // Pixels are checked through a type that stores faces, as the equirectangular picture
        // above is resampled. At -10 stops the brightest tagged light is 587.5 / 1024, about 0.57,
        // so the clip curve cuts nothing off.
        saveAs(*source, hdrPrompts, path("sky_Front.png"), "unity-png");
        const auto read = reopen(hdrPrompts, path("sky_Front.png"), "unity-png");
        const FaceReader up(read->face(CubeFace::Up));
        const std::uint8_t* p = up.pixel(2, 3);
        const std::size_t f = faceIndex(CubeFace::Up);
        // Byte faces hold blue, green, red, so p[2] answers to channel 0.
        EXPECT_EQ(p[2], shownByte(tagged(f, 2, 3, 0), exposure));
        EXPECT_EQ(p[1], shownByte(tagged(f, 2, 3, 1), exposure));
        EXPECT_EQ(p[0], shownByte(tagged(f, 2, 3, 2), exposure));
    }
}

TEST_F(HdrDocuments, LightBeyondTheLargestHalfIsToldWhenHalvesCannotHoldIt) {
    SixImage::Faces faces = taggedFloatFaces(4);
    {
        const FaceWriter rows(faces[faceIndex(CubeFace::Up)]);
        reinterpret_cast<float*>(rows.row(2))[4] = 1e5f; // pixel (1, 2), green
        // Pixel (0, 3), red. Both values exceed 65504, the largest finite half, and they lie in
        // different pixels, so the message counts 2.
        reinterpret_cast<float*>(rows.row(3))[0] = 7e4f;
    }
    const auto source = floatDocument(std::move(faces));
    saveAs(*source, hdrPrompts, path("sun_Front.exr"), "unity-exr");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("sun_Front.exr holds half floats"), std::string::npos)
        << messages[0].text;
    EXPECT_NE(messages[0].text.find("(2 pixels of the panorama's faces)"), std::string::npos)
        << messages[0].text;
    const auto read = reopen(hdrPrompts, path("sun_Front.exr"), "unity-exr");
    const FaceReader up(read->face(CubeFace::Up));
    // Too much light is held at the largest finite half instead of becoming infinity.
    EXPECT_EQ(reinterpret_cast<const float*>(up.pixel(1, 2))[1], 65504.0f);
    // Whole floats keep it, and nothing is said; Radiance keeps it too.
    messages.clear();
    hdrPrompts.options.exrSamples = FloatSamples::full;
    saveAs(*source, hdrPrompts, path("full_Front.exr"), "unity-exr");
    saveAs(*source, hdrPrompts, path("sun_Front.hdr"), "unity-hdr");
    EXPECT_TRUE(messages.empty());
    const auto full = reopen(hdrPrompts, path("full_Front.exr"), "unity-exr");
    const FaceReader fullUp(full->face(CubeFace::Up));
    EXPECT_EQ(reinterpret_cast<const float*>(fullUp.pixel(1, 2))[1], 1e5f);
}

TEST_F(HdrDocuments, TheSettingEXRFloatMakesSavesWriteWholeFloats) {
    const auto source = floatDocument(taggedFloatFaces(4));
    // The fixture's prompts are used, not hdrPrompts, so that the stored setting decides the
    // sample kind. OpenEXR lists channels by name, which puts B at the front.
    saveAs(*source, prompts, path("halves.exr"), "hcross-exr");
    EXPECT_EQ(readExrFileInfo(path("halves.exr")).channels.front(), "B half");
    ASSERT_TRUE(writeSettingNumber("EXRFloat", 1));
    saveAs(*source, prompts, path("floats.exr"), "hcross-exr");
    EXPECT_EQ(readExrFileInfo(path("floats.exr")).channels.front(), "B float");
}

TEST_F(HdrDocuments, LightThatIsNoNumberIsReplacedAndTold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    FloatPicture picture({8, 4});
    picture.row(0)[0] = nan;
    picture.row(1)[4] = inf;
    picture.row(1)[5] = -inf;
    picture.row(3)[23] = nan;
    // Written by the codec directly, so the bad values reach the file and it is the opening that
    // must replace them.
    writeExrFile(path("bad.exr"), picture, FloatSamples::full);
    const auto read = reopen(hdrPrompts, path("bad.exr"), "equirect-exr");
    ASSERT_EQ(messages.size(), 1u);
    // Four values are bad but only three pixels: floats 4 and 5 of row 1 are green and blue of the
    // same pixel.
    EXPECT_NE(messages[0].text.find("bad.exr: 3 pixels"), std::string::npos) << messages[0].text;
    // No face holds anything but finite light; the infinity is the largest half somewhere.
    float largest = 0.0f;
    for (const TiledFace& face : read->faces()) {
        const FaceReader rows(face);
        for (int y = 0; y < rows.height(); ++y) {
            const auto* row = reinterpret_cast<const float*>(rows.row(y));
            for (int i = 0; i < 3 * rows.width(); ++i) {
                ASSERT_TRUE(std::isfinite(row[i]));
                largest = std::max(largest, row[i]);
            }
        }
    }
    // The bound is loose because the conversion to faces samples several points a pixel and may
    // mix the replaced light with its neighbours.
    EXPECT_GT(largest, 1000.0f);
}

TEST_F(HdrDocuments, TheRecoveryOfAFloatPanoramaKeepsEveryFloat) {
    SixImage::Faces faces = taggedFloatFaces(5);
    {
        const FaceWriter rows(faces[2]);
        reinterpret_cast<float*>(rows.row(1))[4] = 0.123456789f; // no half holds it
    }
    RecoveryRecord record;
    record.fileName = path("sky.exr");
    // The recorded type would resample the faces and, by default, round them to halves. The exact
    // match below shows that the recovery stores the faces themselves and keeps the type only as a
    // note for later saves.
    record.saveType = table.findSaveId("equirect-exr");
    writeRecovery(faces, record);
    const std::optional<RecoveryRecord> found = findRecovery();
    ASSERT_TRUE(found);
    PaintedSixImage restored;
    restoreRecovery(restored, hdrPrompts, *found);
    ASSERT_TRUE(restored.highDynamicRange());
    for (std::size_t f = 0; f < cubeFaceCount; ++f) {
        EXPECT_EQ(worstRelativeDifference(restored.faces()[f], faces[f]), 0.0f) << "face " << f;
    }
    EXPECT_EQ(restored.fileName(), path("sky.exr"));
    // An 8-bit recovery after it is 8-bit again.
    writeRecovery(taggedFaces({4, 4}), record);
    // The second recovery was written without removing the first, so finding byte faces here shows
    // that it took the first one's place.
    PaintedSixImage bytes;
    restoreRecovery(bytes, hdrPrompts, *findRecovery());
    EXPECT_FALSE(bytes.highDynamicRange());
    removeRecovery();
    EXPECT_FALSE(findRecovery());
}
