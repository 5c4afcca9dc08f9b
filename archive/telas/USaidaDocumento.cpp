/*
 * Shows one document's exit record and saves it as lent or returned. The constructor fills the
 * fields from the record, and RgAcaoClick keeps the name field in step with the chosen situation.
 * GravarClick passes the record, the name and the choice to the archive object's GravaSaida, and
 * the dialog closes as accepted only when that call returns true.
 */
#include "archive/telas/USaidaDocumento.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "archive/telas/UCadArquivo.h"
#include "forms/UFuncoesTela.h"

namespace {

// An invalid date becomes empty text, so a document still out shows a blank return date. In the
// format, "MM" is the month and "mm" the minutes; 5 March at 14:05 ends in "14:05", on a 24-hour
// clock.
QString TextoDataSaida(const QDateTime& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
}

// These fields only display dates; GravarClick does not read them back.
QLineEdit* CriaData(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// The archive screen is kept by reference and must outlive the dialog. The window flags ask for a
// title bar without the usual close button, leaving the dialog's own buttons as the visible way
// out.
TFSaidaDocumento::TFSaidaDocumento(QWidget* owner, TFCadArquivo& arquivo, const TSaidaDocumento& saida)
    : korv::ui::DialogForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_arquivo(arquivo),
      m_saida(saida)
{
    setObjectName(QStringLiteral("FSaidaDocumento"));
    setWindowTitle(QString::fromUtf8("Saída de Documento"));
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    EdtResponsavel = new QLineEdit(this);
    EdtResponsavel->setObjectName(QStringLiteral("EdtResponsavel"));
    EdtResponsavel->setMaxLength(10);
    MaiusculasAoDigitar(EdtResponsavel);
    campos->addRow(QString::fromUtf8("Nome do Responsável"), EdtResponsavel);
    auto* situacao = new QGroupBox(QString::fromUtf8("Situação"), this);
    auto* opcoes = new QHBoxLayout(situacao);
    RgAcao = new QButtonGroup(situacao);
    RgAcao->setObjectName(QStringLiteral("RgAcao"));
    RbEmprestado = new QRadioButton(QStringLiteral("&Emprestado"), situacao);
    RbEmprestado->setObjectName(QStringLiteral("RbEmprestado"));
    RbDevolvido = new QRadioButton(QStringLiteral("&Devolvido"), situacao);
    RbDevolvido->setObjectName(QStringLiteral("RbDevolvido"));
    RgAcao->addButton(RbEmprestado, 0);
    RgAcao->addButton(RbDevolvido, 1);
    opcoes->addWidget(RbEmprestado);
    opcoes->addWidget(RbDevolvido);
    campos->addRow(situacao);
    EdtEmprestimo = CriaData(this, QStringLiteral("EdtEmprestimo"));
    EdtDevolucao = CriaData(this, QStringLiteral("EdtDevolucao"));
    campos->addRow(QString::fromUtf8("Data de Empréstimo"), EdtEmprestimo);
    campos->addRow(QString::fromUtf8("Data de Devolução"), EdtDevolucao);
    layout->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    Gravar = new QPushButton(QStringLiteral("&Salvar"), this);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    botoes->addStretch();
    botoes->addWidget(Gravar);
    botoes->addWidget(Cancelar);
    layout->addLayout(botoes);

    // A valid dataEntrega also decides the initial choice below: with one, Devolvido is checked,
    // otherwise Emprestado.
    EdtEmprestimo->setText(TextoDataSaida(saida.dataSaida));
    EdtDevolucao->setText(TextoDataSaida(saida.dataEntrega));
    (saida.dataEntrega.isValid() ? RbDevolvido : RbEmprestado)->setChecked(true);
    EdtResponsavel->setText(saida.responsavel);
    // Checking a radio button from code does not emit idClicked, so the name field's initial state
    // has to be set by hand.
    RgAcaoClick();

    connect(RgAcao, &QButtonGroup::idClicked, this, [this] { RgAcaoClick(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(Cancelar, this, [this] { CancelarClick(); });
}

// The caller owns the dialog through the unique_ptr, so WA_DeleteOnClose must not be set on it or
// it would be deleted twice.
std::unique_ptr<TFSaidaDocumento> TFSaidaDocumento::CriaSaidaDocumento(QWidget* owner, TFCadArquivo& arquivo,
                                                                       const TSaidaDocumento& saida)
{
    return std::make_unique<TFSaidaDocumento>(owner, arquivo, saida);
}

void TFSaidaDocumento::RgAcaoClick()
{
    // A disabled field keeps its text, so saving a return still passes the name shown.
    EdtResponsavel->setEnabled(RbEmprestado->isChecked());
}

void TFSaidaDocumento::GravarClick()
{
    // Without a responsible name the dialog stays open with what was chosen.
    if (!m_arquivo.Arquivo().GravaSaida(m_saida, EdtResponsavel->text(), RbDevolvido->isChecked()))
        return;
    // Set before accept() so that code reacting to the close already sees the save as done.
    m_gravado = true;
    accept();
}

void TFSaidaDocumento::CancelarClick()
{
    reject();
}
