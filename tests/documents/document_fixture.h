// What the document tests share: a fresh folder with its own settings files, every message
// box recorded and answered from a script, prompts that answer from a script, and cube
// faces whose every pixel says which face and which position it came from.
#pragma once

#include "base/image_io.h"
#include "documents/document_prompts.h"
#include "geometry/face_pictures.h"
#include "geometry/six_image.h"
#include "image/raw_image.h"
#include "platform/message_sink.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptedPrompts : public DocumentPrompts {
public:
    std::deque<std::optional<FileDialogChoice>> openAnswers;
    std::deque<std::optional<FileDialogChoice>> saveAnswers;
    std::optional<int> fieldOfViewAnswer;

    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<int> proposedFieldsOfView;
    std::vector<std::string> fileErrors;
    int busyDepth = 0;
    bool busyDuringDialog = false;

    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest& request) override {
        openRequests.push_back(request);
        return next(openAnswers);
    }
    std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest& request) override {
        saveRequests.push_back(request);
        return next(saveAnswers);
    }
    std::optional<int> askVerticalFieldOfView(int proposedDegrees) override {
        proposedFieldsOfView.push_back(proposedDegrees);
        busyDuringDialog = busyDuringDialog || busyDepth > 0;
        return fieldOfViewAnswer;
    }
    void showFileError(const ioException& error) override { fileErrors.push_back(error.what()); }
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }

private:
    static std::optional<FileDialogChoice>
    next(std::deque<std::optional<FileDialogChoice>>& queue) {
        if (queue.empty()) {
            return std::nullopt;
        }
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// Prompts whose saves write as options say (the exposure of 8-bit pictures of float light,
// OpenEXR's floats).
class SaveOptionsPrompts : public ScriptedPrompts {
public:
    SaveOptions options;
    SaveOptions saveOptions() const override { return options; }
};

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest()
        : folder(freshTestFolder("documents")),
          userSettings_("HALVOREN_CONFIG_HOME", (folder / "user").string()),
          machineSettings_("HALVOREN_CONFIG_DIRS", (folder / "machine").string()) {
        previousSink_ = setMessageSink([this](const Message& message) {
            messages.push_back(message);
            if (answers.empty()) {
                return message.defaultAnswer;
            }
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~DocumentTest() override { setMessageSink(previousSink_); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const Message& message : messages) {
            texts.push_back(message.text);
        }
        return texts;
    }

    // Writes {"name": value, ...} as the machine settings file.
    void setMachineSettings(const std::string& json) const {
        const auto file = folder / "machine" / "Ortlan" / "Halvoren" / "settings.json";
        std::filesystem::create_directories(file.parent_path());
        writeWholeFile(file, json);
    }

    const std::filesystem::path folder;
    ScriptedPrompts prompts;
    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;

private:
    ScopedVariable userSettings_;
    ScopedVariable machineSettings_;
    MessageSink previousSink_;
};

// A face whose pixel (x, y) is (tag, x, y): blue names the face, green and red the place, so
// that swaps, turns and strip positions show in every pixel. Sides up to 255.
inline void paintTagged(BGRImage& image, std::uint8_t tag) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = tag;
            p[1] = std::uint8_t(x);
            p[2] = std::uint8_t(y);
        }
    }
}

inline std::unique_ptr<RawImage> taggedPicture(IntSize size, std::uint8_t tag) {
    auto image = std::make_unique<RawImage>(size);
    paintTagged(*image, tag);
    return image;
}

// Six faces tagged 10, 20, … 60 in cube face order.
inline SixImage::Faces taggedFaces(IntSize size) {
    SixImage::Faces faces;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        faces[i] = faceOfPicture(*taggedPicture(size, std::uint8_t(10 * (i + 1))));
    }
    return faces;
}

// A face of the store tagged as paintTagged does.
inline void paintTagged(TiledFace& face, std::uint8_t tag) {
    const auto picture = pictureOfFace(face);
    paintTagged(*picture, tag);
    face = faceOfPicture(*picture);
}

// Whether two images hold the same pixels (padding aside).
inline ::testing::AssertionResult samePixels(const BGRImage& a, const BGRImage& b) {
    if (a.size() != b.size()) {
        return ::testing::AssertionFailure()
               << "sizes " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (a.pixel(x, y)[c] != b.pixel(x, y)[c]) {
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " byte " << c << ": "
                           << int(a.pixel(x, y)[c]) << " and " << int(b.pixel(x, y)[c]);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult samePixels(const TiledFace& a, const BGRImage& b) {
    return samePixels(*pictureOfFace(a), b);
}
inline ::testing::AssertionResult samePixels(const BGRImage& a, const TiledFace& b) {
    return samePixels(a, *pictureOfFace(b));
}
inline ::testing::AssertionResult samePixels(const TiledFace& a, const TiledFace& b) {
    return samePixels(*pictureOfFace(a), *pictureOfFace(b));
}

// A picture read from a file with the given reader.
inline std::unique_ptr<RawImage> readPictureFile(ImageReadFn reader, const std::string& fileName) {
    auto picture = RawImage::empty();
    reader(fileName, RawImage::allocate, picture.get());
    return picture;
}

inline std::unique_ptr<RawImage> copyOf(const BGRImage& image) {
    auto copy = std::make_unique<RawImage>(image.size());
    copy->copyRect(image, {0, 0}, image.size(), {0, 0}, image.size());
    return copy;
}

inline std::unique_ptr<RawImage> copyOf(const TiledFace& face) {
    return pictureOfFace(face);
}

// A copy of a square image turned a quarter turn.
inline std::unique_ptr<RawImage> turned(const BGRImage& image, bool counterClockwise) {
    auto copy = copyOf(image);
    copy->rotateQuarter(counterClockwise);
    return copy;
}
