#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "export/SpreadsheetApplication.h"

namespace mobirel::exporting {

// An automation layer that shows nothing and remembers every operation in order: the
// steps as words ("create", "visible", "add workbook", "first sheet", "freeze 2 rows",
// "chart", "let go"), every cell written and every column width. A cell write can be
// made to fail.
class RecordingSpreadsheet final : public SpreadsheetApplicationFactory {
 public:
  struct Cell {
    QString address;
    CellValue value;
  };

  std::vector<QString> steps;
  std::vector<Cell> cells;
  std::vector<ScatterChart> charts;
  std::vector<SheetPicture> pictures;
  std::vector<std::pair<char, double>> widths;
  bool refuseCreate = false;
  // Index of the cell write that fails; -1 for none.
  int failingCell = -1;

  std::unique_ptr<SpreadsheetApplication> Create() override {
    if (refuseCreate)
      return nullptr;
    steps.push_back(QStringLiteral("create"));
    return std::make_unique<Application>(*this);
  }

 private:
  class Sheet final : public Worksheet, public Workbook {
   public:
    explicit Sheet(RecordingSpreadsheet& owner) : owner_(owner) {}
    Worksheet* FirstSheet() override {
      owner_.steps.push_back(QStringLiteral("first sheet"));
      return this;
    }
    bool SetValue(const QString& address, const CellValue& value) override {
      if (static_cast<int>(owner_.cells.size()) == owner_.failingCell)
        return false;
      owner_.cells.push_back({address, value});
      return true;
    }
    bool SetColumnWidth(char column, double width) override {
      owner_.widths.push_back({column, width});
      return true;
    }
    bool FreezeTopRows(int rows) override {
      owner_.steps.push_back(QStringLiteral("freeze %1 rows").arg(rows));
      return true;
    }
    bool AddChart(const ScatterChart& chart) override {
      owner_.steps.push_back(QStringLiteral("chart"));
      owner_.charts.push_back(chart);
      return true;
    }
    bool AddPicture(const SheetPicture& picture) override {
      owner_.steps.push_back(QStringLiteral("picture"));
      owner_.pictures.push_back(picture);
      return true;
    }

   private:
    RecordingSpreadsheet& owner_;
  };

  class Application final : public SpreadsheetApplication {
   public:
    explicit Application(RecordingSpreadsheet& owner) : owner_(owner), sheet_(owner) {}
    void SetVisible(bool visible) override {
      owner_.steps.push_back(visible ? QStringLiteral("visible") : QStringLiteral("hidden"));
    }
    Workbook* AddWorkbook() override {
      owner_.steps.push_back(QStringLiteral("add workbook"));
      return &sheet_;
    }
    ExportResult LetGo() override {
      owner_.steps.push_back(QStringLiteral("let go"));
      return {ExportStatus::Shown, QStringLiteral("recorded")};
    }

   private:
    RecordingSpreadsheet& owner_;
    Sheet sheet_;
  };
};

}  // namespace mobirel::exporting
