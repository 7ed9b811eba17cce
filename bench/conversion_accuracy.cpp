// SPDX-License-Identifier: LGPL-2.1-or-later
// conversion_accuracy.cpp — how often the Smart mode turns the readings of real
// sentences into the intended text, side by side with the peer engine when it is
// built in. Each sentence is typed key by key on the Standard layout into a fresh
// session with a fresh user database; no key chooses a candidate. The output is
// what the engine committed by itself plus the composition after the last key.
//
//   conversion_accuracy [--verbose] [SENTENCE_FILE]
//
// The model is the typing benchmarks' ($TINKLE_BENCH_MODEL or the data build's);
// the sentence file defaults to the project's set. Not a test: never run by ctest.
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/sentence_set.h"
#include "bench/typing_corpus.h"
#include "bench/typing_driver.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"
#ifdef TINKLE_HAVE_PEER
#include "bench/peer_session.h"
#endif

namespace {

using bench::Keystroke;

// One engine under evaluation: the text it makes of one sentence's keys.
class Converter {
 public:
  virtual ~Converter() = default;
  virtual std::string_view name() const = 0;
  virtual std::string convert(const std::vector<Keystroke>& keys) = 0;
};

// A member of a parsed JSON object, or null when it is absent.
const quillmark::JsonValue* member(const quillmark::JsonValue& object, std::string_view key) {
  if (object.kind() != quillmark::JsonValue::Kind::Object) return nullptr;
  for (const quillmark::JsonMember& m : object.asObject()) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

// The string at `path` in the snapshot; throws when it is missing.
std::string snapshotString(const quillmark::JsonValue& snapshot, std::initializer_list<std::string_view> path) {
  const quillmark::JsonValue* value = &snapshot;
  for (std::string_view key : path) {
    value = member(*value, key);
    if (value == nullptr) throw std::runtime_error("the snapshot lacks " + std::string(key));
  }
  if (value->kind() != quillmark::JsonValue::Kind::String) throw std::runtime_error("a snapshot member is no string");
  return value->asString();
}

quillmark::JsonValue parseSnapshot(const std::string& text) {
  auto parsed = quillmark::parseJson(text);
  if (!parsed) throw std::runtime_error("the snapshot is not JSON");
  return std::move(*parsed);
}

class EngineConverter final : public Converter {
 public:
  explicit EngineConverter(std::string modelPath) : modelPath_(std::move(modelPath)) {}
  std::string_view name() const override { return "engine"; }
  std::string convert(const std::vector<Keystroke>& keys) override {
    bench::EngineSession session(modelPath_, bench::smartConfigMembers());
    std::string text;
    for (const Keystroke& stroke : keys) {
      session.press(stroke.key);
      text += snapshotString(parseSnapshot(session.snapshot()), {"effects", "commit"});
    }
    return text + snapshotString(parseSnapshot(session.snapshot()), {"composition"});
  }

 private:
  std::string modelPath_;
};

#ifdef TINKLE_HAVE_PEER
class PeerConverter final : public Converter {
 public:
  std::string_view name() const override { return "peer"; }
  std::string convert(const std::vector<Keystroke>& keys) override {
    bench::PeerSession session;
    std::string text;
    for (const Keystroke& stroke : keys) {
      session.press(stroke.key);
      text += session.lastCommit();
    }
    return text + session.composition();
  }
};
#endif

struct Options {
  bool verbose = false;
  std::string sentenceFile = TINKLE_EVAL_DEFAULT_SENTENCES;
};

Options parseArguments(int argc, char** argv) {
  Options options;
  bool fileGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--verbose") {
      options.verbose = true;
    } else if (!arg.starts_with("-") && !fileGiven) {
      options.sentenceFile = arg;
      fileGiven = true;
    } else {
      throw std::runtime_error("usage: conversion_accuracy [--verbose] [SENTENCE_FILE]");
    }
  }
  return options;
}

std::vector<bench::EvalSentence> loadSentences(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  auto sentences = bench::readSentenceSet(in, path);
  if (sentences.empty()) throw std::runtime_error(path + ": no sentences");
  return sentences;
}

int run(const Options& options) {
  const auto model = bench::realModelPath();
  if (!model) throw std::runtime_error(bench::missingModelMessage());
  const std::vector<bench::EvalSentence> sentences = loadSentences(options.sentenceFile);

  std::vector<std::unique_ptr<Converter>> converters;
  converters.push_back(std::make_unique<EngineConverter>(*model));
#ifdef TINKLE_HAVE_PEER
  converters.push_back(std::make_unique<PeerConverter>());
#endif
  std::vector<bench::AccuracyScore> scores(converters.size());
  for (const bench::EvalSentence& sentence : sentences) {
    std::vector<Keystroke> keys;
    bench::appendStandardKeys(sentence.queryKeys, keys);
    for (std::size_t e = 0; e < converters.size(); ++e) {
      const std::string output = converters[e]->convert(keys);
      if (!scores[e].add(sentence.text, output) && options.verbose) {
        std::printf("%-7s wanted %s\n%-7s got    %s\n", std::string(converters[e]->name()).c_str(),
                    sentence.text.c_str(), "", output.c_str());
      }
    }
  }

  std::printf("sentences: %s, %zu sentences, %zu characters\nmodel: %s\n", options.sentenceFile.c_str(),
              scores[0].sentences(), scores[0].characters(), model->c_str());
  if (converters.size() == 1) std::printf("peer engine: not built in\n");
  std::printf("%-8s %20s %24s\n", "", "sentences exact", "characters right");
  for (std::size_t e = 0; e < converters.size(); ++e) {
    const bench::AccuracyScore& s = scores[e];
    std::printf("%-8s %9zu/%-4zu %5.1f %% %11zu/%-5zu %6.2f %%\n", std::string(converters[e]->name()).c_str(),
                s.exactSentences(), s.sentences(), s.sentencePercent(), s.rightCharacters(), s.characters(),
                s.characterPercent());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(parseArguments(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "conversion_accuracy: %s\n", error.what());
    return 1;
  }
}
