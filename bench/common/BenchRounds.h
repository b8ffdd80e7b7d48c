#pragma once

#include <functional>
#include <string>
#include <vector>

// Alternates a measured path and its reference over several rounds and reports the median of
// the rounds' ratios, so that a change of the machine's load weighs on both alike. The order
// within a round swaps from round to round, so neither side always runs on a warmer or a
// colder machine. Each side returns its figure for the round (a time or a rate, the two in the
// same unit); a figure of 0 or less means the side failed.
//
//   BenchRounds rounds("capture to screen", "transfer plus decode", 5);
//   if (!rounds.run(measured, reference)) return 1;
//   rounds.printResult();   // "capture to screen: 1.12 x transfer plus decode"
class BenchRounds
{
public:
    struct Round
    {
        double measured = 0;
        double reference = 0;
        double ratio() const { return measured / reference; }
    };

    BenchRounds(std::string name, std::string referenceName, int rounds);

    // Runs the rounds, printing each one's figures; false (and a line on stderr) when a side failed.
    bool run(const std::function<double()> &measured, const std::function<double()> &reference);

    const std::vector<Round> &rounds() const { return m_rounds; }
    double medianMeasured() const;
    double medianReference() const;
    double medianRatio() const;
    // The benchmark's last line: "name: R x reference", R the median ratio.
    void printResult() const;
    // The same line for a benchmark that ends with a figure of several rounds objects.
    static void printResult(const std::string &name, double ratio, const std::string &referenceName);

    static double median(std::vector<double> values);
    // The number of rounds asked for on the command line (the first argument), else `fallback`.
    static int roundsFromArguments(int argc, char **argv, int fallback);

private:
    std::string m_name;
    std::string m_referenceName;
    int m_count;
    std::vector<Round> m_rounds;
};
