/*
 * Runs a measured side and a reference side for a set number of rounds, stores each round's pair
 * of figures, and reports medians of those figures and of their ratios. `run` fills the stored
 * rounds, the median getters read them, and `printResult` prints the median ratio.
 */
#include "BenchRounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

BenchRounds::BenchRounds(std::string name, std::string referenceName, int rounds)
    : m_name(std::move(name))
    , m_referenceName(std::move(referenceName))
    , m_count(std::max(1, rounds))
{
}

bool BenchRounds::run(const std::function<double()> &measured, const std::function<double()> &reference)
{
    m_rounds.clear();
    for (int index = 0; index < m_count; ++index) {
        Round round;
        // Even rounds start with the measured side and odd rounds with the reference. If the first
        // side returns 0, the second is skipped.
        if (index % 2 == 0) {
            round.measured = measured();
            round.reference = round.measured > 0 ? reference() : 0;
        } else {
            round.reference = reference();
            round.measured = round.reference > 0 ? measured() : 0;
        }
        // A failed round stops the run, and `m_rounds` keeps only the rounds before it.
        if (round.measured <= 0 || round.reference <= 0) {
            std::fprintf(stderr, "%s: round %d failed (%s)\n", m_name.c_str(), index + 1,
                         round.measured <= 0 ? "the measured path" : m_referenceName.c_str());
            return false;
        }
        m_rounds.push_back(round);
        std::printf("%s, round %d: %.3g against %.3g, %.2f x\n", m_name.c_str(), index + 1, round.measured,
                    round.reference, round.ratio());
        std::fflush(stdout);
    }
    return true;
}

double BenchRounds::median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count averages the two middle values: {1,2,3,4} gives middle 2 and (2+3)/2 = 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double BenchRounds::medianMeasured() const
{
    std::vector<double> values;
    for (const Round &round : m_rounds)
        values.push_back(round.measured);
    return median(values);
}

double BenchRounds::medianReference() const
{
    std::vector<double> values;
    for (const Round &round : m_rounds)
        values.push_back(round.reference);
    return median(values);
}

// Takes the median of the per-round ratios, which can differ from medianMeasured divided by
// medianReference.
double BenchRounds::medianRatio() const
{
    std::vector<double> values;
    for (const Round &round : m_rounds)
        values.push_back(round.ratio());
    return median(values);
}

void BenchRounds::printResult() const
{
    printResult(m_name, medianRatio(), m_referenceName);
}

void BenchRounds::printResult(const std::string &name, double ratio, const std::string &referenceName)
{
    std::printf("%s: %.2f x %s\n", name.c_str(), ratio, referenceName.c_str());
    std::fflush(stdout);
}

int BenchRounds::roundsFromArguments(int argc, char **argv, int fallback)
{
    // atoi gives 0 for text that is not a number, and negatives also fall back.
    const int asked = argc > 1 ? std::atoi(argv[1]) : 0;
    return asked > 0 ? asked : fallback;
}
