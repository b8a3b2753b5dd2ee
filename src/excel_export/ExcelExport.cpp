#include "excel_export/ExcelExport.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <vector>

#include "excel_export/ExportLayout.h"
#include "excel_export/XlsxFile.h"
#include "model/ModelError.h"

namespace ExcelExport {
namespace {

struct Counts {
    int scenarios = 0, companies = 0, years = 0;
    int firstScenario = 0, firstCompany = 0;
};

// Two real scenarios give a count of 3 starting at index -1, so a loop runs over -1, 0 and 1; a
// single one gives just index 0. Companies follow the same rule, and index -1 stands for the
// aggregate.
Counts CountsOf(const Database::CPERT& root) {
    Counts c;
    c.scenarios = root.GetScenarioCount();
    c.companies = root.GetCompanyCount();
    c.years = root.GetYearCount();
    if (c.scenarios >= 2) {
        ++c.scenarios;
        c.firstScenario = -1;
    }
    if (c.companies >= 2) {
        ++c.companies;
        c.firstCompany = -1;
    }
    return c;
}

// Where the laid-out sheets go: a workbook held whole, or a file written a sheet at a time.
class SheetTarget {
  public:
    virtual ~SheetTarget() = default;
    // A new, empty worksheet to lay out.
    virtual ExcelExport::Worksheet& NewSheet() = 0;
    // True when a sheet before this one has the name (compared as a spreadsheet program does).
    virtual bool Taken(std::string_view name) const = 0;
    virtual bool Rename(ExcelExport::Worksheet& sheet, const std::string& name) = 0;
    // The sheet is laid out. False stops the run; the result then says why.
    virtual bool Done(ExcelExport::Worksheet& sheet, ExportResult& result) = 0;
};

// A sheet name not used yet: a name met before gets " (2)", " (3)" ... within 31 characters.
std::string UniqueName(const SheetTarget& target, const std::string& name) {
    if (!target.Taken(name)) return name;
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        std::string candidate = ExcelExport::Utf8Prefix(name, 31 - suffix.size());
        while (!candidate.empty() && candidate.back() == '\'')
            candidate.pop_back();
        candidate += suffix;
        if (!target.Taken(candidate)) return candidate;
    }
}

class WholeWorkbook final : public SheetTarget {
  public:
    explicit WholeWorkbook(ExcelExport::Workbook& workbook) : workbook_(workbook) {}
    ExcelExport::Worksheet& NewSheet() override { return workbook_.AddSheet(); }
    bool Taken(std::string_view name) const override {
        return workbook_.FindSheet(name) != nullptr;
    }
    bool Rename(ExcelExport::Worksheet& sheet, const std::string& name) override {
        return workbook_.RenameSheet(sheet, name);
    }
    bool Done(ExcelExport::Worksheet&, ExportResult&) override { return true; }

  private:
    ExcelExport::Workbook& workbook_;
};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Each sheet is written to the file as soon as it is laid out and then dropped, so the memory
// held is that of one sheet, whatever the size of the forecast. The file is started with the
// first sheet; the question whether to stop is asked before each sheet is written, as when a
// whole workbook is written.
class StreamedWorkbook final : public SheetTarget {
  public:
    StreamedWorkbook(const std::string& path, const std::function<bool()>& cancelled)
        : path_(path), cancelled_(cancelled) {}

    ExcelExport::Worksheet& NewSheet() override {
        book_ = std::make_unique<ExcelExport::Workbook>();
        return book_->AddSheet();
    }
    bool Taken(std::string_view name) const override {
        for (const auto& used : names_) {
            if (SameName(used, name)) return true;
        }
        return false;
    }
    bool Rename(ExcelExport::Worksheet& sheet, const std::string& name) override {
        return !Taken(name) && book_->RenameSheet(sheet, name);
    }
    bool Done(ExcelExport::Worksheet& sheet, ExportResult& result) override {
        names_.push_back(sheet.Name());
        if (Stop(result)) return false;
        std::string why;
        if ((!stream_.IsOpen() && !stream_.Open(path_, &why)) || !stream_.Add(sheet, &why)) {
            WriteFailed(result, why);
            return false;
        }
        book_.reset();
        return true;
    }
    // Completes the file after the last sheet.
    bool Finish(ExportResult& result) {
        std::string why;
        if (!stream_.IsOpen() && !stream_.Open(path_, &why)) {
            WriteFailed(result, why);
            return false;
        }
        bool stopped = false;
        if (!stream_.Finish(&why, cancelled_, &stopped)) {
            if (stopped) {
                result.cancelled = true;
                result.detail = "cancelled";
            } else {
                WriteFailed(result, why);
            }
            return false;
        }
        return true;
    }

  private:
    bool Stop(ExportResult& result) {
        if (!cancelled_ || !cancelled_()) return false;
        result.cancelled = true;
        result.detail = "cancelled";
        return true;
    }
    static void WriteFailed(ExportResult& result, const std::string& why) {
        result.error = kWorkbookFailed;
        result.detail = why;
        result.writeFailed = true;
    }

    std::string path_;
    const std::function<bool()>& cancelled_;
    std::unique_ptr<ExcelExport::Workbook> book_;
    std::vector<std::string> names_;
    ExcelExport::XlsxStream stream_;
};

// Lays out every sheet of the export in order and hands each one to the target; progress for
// all but the final step.
ExportResult LayOut(const Database::CExcelThreadData& data, SheetTarget& target) {
    ExportResult result;
    if (data.m_pPERT == nullptr) {
        result.error = kWorkbookFailed;
        result.detail = "no forecast";
        return result;
    }
    const auto& root = *data.m_pPERT;
    const Counts counts = CountsOf(root);
    const int maximum = counts.scenarios * counts.companies * counts.years + 3;
    int position = 0;
    auto step = [&] {
        ++position;
        if (data.m_progress) data.m_progress(position, maximum);
    };
    auto cancelled = [&] {
        if (!data.m_cancelled || !data.m_cancelled()) return false;
        result.cancelled = true;
        result.detail = "cancelled";
        return true;
    };
    if (data.m_progress) data.m_progress(0, maximum);
    step();  // the workbook is started
    const Database::CTabView* view = root.views.Find(data.m_bAdvanced ? data.m_nView : 0);
    if (view == nullptr) {
        result.error = kWorkbookFailed;
        result.detail = "the view to export does not exist";
        return result;
    }
    step();  // the workbook is set up
    if (cancelled()) return result;

    const int lastScenario = counts.firstScenario + counts.scenarios - 1;
    const int lastCompany = counts.firstCompany + counts.companies - 1;
    for (int s = counts.firstScenario; s <= lastScenario; ++s) {
        for (int c = counts.firstCompany; c <= lastCompany; ++c) {
            for (int y = 0; y < counts.years; ++y) {
                try {
                    Database::CScenario& scenario = view->GetScenario(s);
                    Database::CCompany& company = scenario.GetCompany(c);
                    Database::CYear& year = company.GetYear(y);
                    ExcelExport::Worksheet& sheet = target.NewSheet();
                    const std::string name = UniqueName(
                        target, SheetName(year.year, scenario.GetName(), company.GetName()));
                    if (!target.Rename(sheet, name)) throw Database::ModelError("name");

                    SheetSource source;
                    source.root = &root;
                    source.view = view;
                    source.scenario = &scenario;
                    source.company = &company;
                    source.year = &year;
                    source.realCompany = s >= 0 && c >= 0;
                    source.advanced = data.m_bAdvanced;
                    source.lastModified = data.m_tLastModified;
                    SheetBuilder builder(sheet, source, result.warnings);
                    const int dataStart = builder.LoadHeadings();
                    if (dataStart < 0 || builder.LoadData(dataStart) < 0) {
                        // The sheet operation named its failure.
                        result.error =
                            result.warnings.empty() ? kLoadingFailed : result.warnings.back();
                        result.detail = "sheet " + name;
                        return result;
                    }
                    ++result.sheets;
                    if (!target.Done(sheet, result)) return result;
                } catch (const std::exception& e) {
                    result.error = kLoadingFailed;
                    result.detail = e.what();
                    return result;
                }
                step();
                if (cancelled()) return result;
            }
        }
    }
    result.ok = true;
    return result;
}

}  // namespace

int ExportSheetCount(const Database::CPERT& root) {
    const Counts c = CountsOf(root);
    return c.scenarios * c.companies * c.years;
}

ExportResult BuildWorkbook(const Database::CExcelThreadData& data,
                           ExcelExport::Workbook& workbook) {
    WholeWorkbook target(workbook);
    return LayOut(data, target);
}

namespace {

// A streamed workbook holds one temporary file open per sheet until it is complete: the sheets
// must fit the process's open-file limit, with room to spare for everything else.
bool StreamingFits(int sheets) {
    constexpr rlim_t kSpare = 256;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    return limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(sheets) + kSpare <= limit.rlim_cur;
}

// The whole workbook built in memory, then written: for exports of more sheets than the
// streamed file can hold open.
ExportResult ExportWhole(const Database::CExcelThreadData& data) {
    ExcelExport::Workbook workbook;
    ExportResult result = BuildWorkbook(data, workbook);
    if (!result.ok) return result;
    std::string why;
    bool stopped = false;
    const auto cancelled = [&] {
        stopped = stopped || (data.m_cancelled && data.m_cancelled());
        return stopped;
    };
    if (!ExcelExport::SaveXlsx(workbook, data.m_path, &why, cancelled)) {
        result.ok = false;
        if (stopped) {
            result.cancelled = true;
            result.detail = "cancelled";
            return result;
        }
        result.error = kWorkbookFailed;
        result.detail = why;
        result.writeFailed = true;
    }
    return result;
}

}  // namespace

ExportResult ExcelExportThread(const Database::CExcelThreadData& data) {
    ExportResult result;
    if (data.m_pPERT != nullptr && !StreamingFits(ExportSheetCount(*data.m_pPERT))) {
        result = ExportWhole(data);
        if (!result.ok) return result;
    } else {
        StreamedWorkbook target(data.m_path, data.m_cancelled);
        result = LayOut(data, target);
        if (!result.ok) return result;
        if (!target.Finish(result)) {
            result.ok = false;
            return result;
        }
    }
    const int maximum = ExportSheetCount(*data.m_pPERT) + 3;
    if (data.m_progress) data.m_progress(maximum, maximum);
    return result;
}

}  // namespace ExcelExport
