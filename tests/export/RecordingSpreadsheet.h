#pragma once

#include <QString>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "export/SpreadsheetApplication.h"

namespace mobirel::exporting {

// An automation layer that shows nothing and remembers every operation in order: the
// steps as words ("create", "visible", "add workbook", "first sheet", "add sheet Point 2",
// "freeze 2 rows", "chart", "let go"), every cell written and every column width, each
// with the sheet it went to (empty for the first sheet). A cell write can be made to fail.
class RecordingSpreadsheet final : public SpreadsheetApplicationFactory {
 public:
  struct Cell {
    QString address;
    CellValue value;
    QString sheet{};
  };
  struct Chart : ScatterChart {
    QString sheet;
  };
  struct Picture : SheetPicture {
    QString sheet;
  };

  std::vector<QString> steps;
  std::vector<Cell> cells;
  std::vector<Chart> charts;
  std::vector<Picture> pictures;
  std::vector<std::pair<char, double>> widths;
  bool refuseCreate = false;
  // Index of the cell write that fails; -1 for none.
  int failingCell = -1;
  // The name of a sheet the workbook refuses to add; empty for none.
  QString refusedSheet;

  std::unique_ptr<SpreadsheetApplication> Create() override {
    if (refuseCreate)
      return nullptr;
    steps.push_back(QStringLiteral("create"));
    return std::make_unique<Application>(*this);
  }

  // The cells written to the sheet `name` (empty: the first), in order.
  [[nodiscard]] std::vector<Cell> CellsOf(const QString& name) const {
    std::vector<Cell> found;
    for (const Cell& cell : cells)
      if (cell.sheet == name)
        found.push_back(cell);
    return found;
  }

 private:
  class Sheet final : public Worksheet {
   public:
    Sheet(RecordingSpreadsheet& owner, QString name) : owner_(owner), name_(std::move(name)) {}
    bool SetValue(const QString& address, const CellValue& value) override {
      if (static_cast<int>(owner_.cells.size()) == owner_.failingCell)
        return false;
      owner_.cells.push_back({address, value, name_});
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
      owner_.charts.push_back({chart, name_});
      return true;
    }
    bool AddPicture(const SheetPicture& picture) override {
      owner_.steps.push_back(QStringLiteral("picture"));
      owner_.pictures.push_back({picture, name_});
      return true;
    }

   private:
    RecordingSpreadsheet& owner_;
    QString name_;
  };

  class Book final : public Workbook {
   public:
    explicit Book(RecordingSpreadsheet& owner) : owner_(owner) {}
    Worksheet* FirstSheet() override {
      owner_.steps.push_back(QStringLiteral("first sheet"));
      if (sheets_.empty())
        sheets_.emplace_back(owner_, QString());
      return &sheets_.front();
    }
    Worksheet* AddSheet(const QString& name) override {
      owner_.steps.push_back(QStringLiteral("add sheet ") + name);
      if (name == owner_.refusedSheet)
        return nullptr;
      if (sheets_.empty())
        sheets_.emplace_back(owner_, QString());
      return &sheets_.emplace_back(owner_, name);
    }

   private:
    RecordingSpreadsheet& owner_;
    std::list<Sheet> sheets_;
  };

  class Application final : public SpreadsheetApplication {
   public:
    explicit Application(RecordingSpreadsheet& owner) : owner_(owner), book_(owner) {}
    void SetVisible(bool visible) override {
      owner_.steps.push_back(visible ? QStringLiteral("visible") : QStringLiteral("hidden"));
    }
    Workbook* AddWorkbook() override {
      owner_.steps.push_back(QStringLiteral("add workbook"));
      return &book_;
    }
    ExportResult LetGo() override {
      owner_.steps.push_back(QStringLiteral("let go"));
      return {ExportStatus::Shown, QStringLiteral("recorded")};
    }

   private:
    RecordingSpreadsheet& owner_;
    Book book_;
  };
};

}  // namespace mobirel::exporting
