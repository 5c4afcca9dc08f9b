/*
 * Lets the user filter the pouch return report and opens it in a window. The radio groups hold the
 * very values the report takes, so a choice becomes a definition name or a status code with no
 * mapping step. Printing goes through BitBtn1Click, which calls BaixaRelatorio first and only then
 * has MontaRelatorio load the definition and fill in its parameters from the fields.
 */
#include "archive/telas/URelAcompanhamentoRetDocto.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"

namespace {

// Both are stored as values of GroupTpRel and reach BaixaRelatorio and CarregaDefinicao unchanged,
// so they must match the report definitions' names.
const QString kRelGeral = QStringLiteral("RelAcompanhamentoRetDocto");
const QString kRelAnalitico = QStringLiteral("RelAcompanhamentoRetDoctoAnalitico");

// A blank field yields "0" and "12" stays "12", so the numeric parameters are never sent as empty
// text.
QString zeroQuandoVazio(const QLineEdit* campo)
{
    const QString texto = campo->text().trimmed();
    return texto.isEmpty() ? QStringLiteral("0") : texto;
}

}  // namespace

TFRelAcompanhamentoRetDocto::TFRelAcompanhamentoRetDocto(QWidget* parent) : korv::ui::Form(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FRelAcompanhamentoRetDocto"));
    setWindowTitle(QStringLiteral("Relatório - Retorno de Documentos"));
    // Closing destroys the window, so it must be created with new and its pointer not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    const auto campo = [this, grade](const char* nome, const QString& rotulo, int coluna, int tamanho, bool numerico) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(nome));
        edit->setMaxLength(tamanho);
        // The upper bound has nine digits, matching the length of 9 passed for both numeric
        // fields, and still fits a 32-bit int.
        if (numerico)
            edit->setValidator(new QIntValidator(0, 999999999, edit));
        else
            MaiusculasAoDigitar(edit);
        QLabel* legenda = CriaRotulo(this, QStringLiteral("Lbl_") + QLatin1String(nome), rotulo);
        legenda->setBuddy(edit);  // the caption's "&" key moves to its field
        grade->addWidget(legenda, 0, coluna);
        grade->addWidget(edit, 1, coluna);
        return edit;
    };
    EdtLacre = campo("EdtLacre", QStringLiteral("&Lacre"), 0, 30, false);
    EdtOrigem = campo("EdtOrigem", QStringLiteral("&Origem"), 1, 3, false);
    EdtMalote = campo("EdtMalote", QStringLiteral("&Malote"), 2, 9, true);
    edtProtocolo = campo("edtProtocolo", QStringLiteral("&Protocolo"), 3, 9, true);
    layout->addLayout(grade);

    RadioGroup1 = new korv::ui::DBRadioGroup(QStringLiteral("&Status"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItems({QStringLiteral("Todos"), QStringLiteral("Pendentes"), QStringLiteral("Em Trânsito"), QStringLiteral("Entregues")},
                          {QString(), QStringLiteral("L"), QStringLiteral("A"), QStringLiteral("E")});
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(RadioGroup1);

    GroupTpRel = new korv::ui::DBRadioGroup(QStringLiteral("&Tipo de Relatório"), this);
    GroupTpRel->setObjectName(QStringLiteral("GroupTpRel"));
    GroupTpRel->setItems({QStringLiteral("Geral"), QStringLiteral("Analítico por Praça")}, {kRelGeral, kRelAnalitico});
    // With a kind chosen from the start, NomeRelatorio has a definition name to return before the
    // user clicks anything.
    GroupTpRel->button(0)->setChecked(true);
    layout->addWidget(GroupTpRel);

    // This call sets BitBtn1 and BitBtn2, so naming them and connecting the click must come after
    // it.
    CriaBotoesRelatorio(this, layout, BitBtn1, BitBtn2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
}

QString TFRelAcompanhamentoRetDocto::NomeRelatorio() const
{
    return GroupTpRel->value();
}

korv::report::Relatorio TFRelAcompanhamentoRetDocto::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(NomeRelatorio()));
    relatorio.defineParametro(QStringLiteral("lacre"), EdtLacre->text().trimmed());
    relatorio.defineParametro(QStringLiteral("status"), RadioGroup1->value());
    relatorio.defineParametro(QStringLiteral("malote"), zeroQuandoVazio(EdtMalote));
    relatorio.defineParametro(QStringLiteral("origem"), EdtOrigem->text().trimmed());
    relatorio.defineParametro(QStringLiteral("protocolo"), zeroQuandoVazio(edtProtocolo));
    return relatorio;
}

void TFRelAcompanhamentoRetDocto::BitBtn1Click()
{
    ExecutaAcao(this, [this] {
        // On false the action ends before the definition is loaded, and the window stays open with
        // its filters.
        if (!BaixaRelatorio(NomeRelatorio()))
            return;
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}
