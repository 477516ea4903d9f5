/*
 * Asks for one mass per point in a column of text boxes and hands the texts back as typed. The
 * boxes keep the order of the questions, so the text at index i answers points[i]. Nothing is
 * checked or converted here: Ok accepts any text, an empty one included.
 */
#include "widgets/MassDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mobirel {

MassDialog::MassDialog(const std::vector<MassQuestion>& points, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Masse des points"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Masse de chaque point, en kilogrammes (vide : pas d'énergies) :")));
  auto* form = new QFormLayout;
  for (const MassQuestion& point : points) {
    auto* row = new QHBoxLayout;
    auto* box = new QLineEdit(point.text);
    row->addWidget(box);
    row->addWidget(new QLabel(QStringLiteral("kg")));
    form->addRow(point.name + QStringLiteral(" :"), row);
    boxes_.push_back(box);
  }
  // Adding the form makes the dialog the parent of the boxes, so the plain pointers in boxes_ last
  // as long as the dialog does.
  layout->addLayout(form);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // front() on an empty vector is undefined, hence the test for a dialog without points.
  if (!boxes_.empty())
    boxes_.front()->setFocus();
}

std::vector<QString> MassDialog::Texts() const {
  std::vector<QString> texts;
  texts.reserve(boxes_.size());
  for (const QLineEdit* box : boxes_)
    texts.push_back(box->text());
  return texts;
}

}  // namespace mobirel
