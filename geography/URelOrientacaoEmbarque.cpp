/*
 * Asks for an origin and a flight preference and hands both to the caller through the
 * RetornoPesquisa globals. The constructor builds the widgets and ties the two buttons to their
 * handlers. OK writes the answers and then accepts, while the cancel button goes through reject,
 * which writes a marker instead.
 */
#include "geography/URelOrientacaoEmbarque.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFRelOrientacaoEmbarque::TFRelOrientacaoEmbarque(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
}

void TFRelOrientacaoEmbarque::montaTela()
{
    setObjectName(QStringLiteral("TFRelOrientacaoEmbarque"));
    setWindowTitle(QStringLiteral("Relatório de Orientação de Embarque"));
    Edt_Origem = new QLineEdit(this);
    Edt_Origem->setObjectName(QStringLiteral("Edt_Origem"));
    // Three characters at most, so a typed origin can never equal the eight-letter marker that
    // reject leaves in the same global.
    Edt_Origem->setMaxLength(3);
    auto* grupo = new QGroupBox(QStringLiteral("Preferencial S/N/T"), this);
    grupo->setObjectName(QStringLiteral("RG_Preferencial"));
    RB_Preferencial = new QRadioButton(QStringLiteral("Preferencial"), grupo);
    RB_Preferencial->setObjectName(QStringLiteral("RB_Preferencial"));
    RB_NaoPreferencial = new QRadioButton(QStringLiteral("Não Preferencial"), grupo);
    RB_NaoPreferencial->setObjectName(QStringLiteral("RB_NaoPreferencial"));
    RB_Todos = new QRadioButton(QStringLiteral("Todos"), grupo);
    RB_Todos->setObjectName(QStringLiteral("RB_Todos"));
    // Starting with this choice, an untouched group answers "T".
    RB_Todos->setChecked(true);
    auto* opcoes = new QVBoxLayout(grupo);
    opcoes->addWidget(RB_Preferencial);
    opcoes->addWidget(RB_NaoPreferencial);
    opcoes->addWidget(RB_Todos);
    Btn_Ok = new QPushButton(QStringLiteral("OK"), this);
    Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
    Btn_Ok->setDefault(true);
    Btn_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Btn_Cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Origem"), Edt_Origem);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Btn_Ok);
    botoes->addWidget(Btn_Cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grupo);
    layout->addLayout(botoes);
    AoClicar(Btn_Ok, this, [this] { Btn_OkClick(); });
    AoClicar(Btn_Cancelar, this, [this] { Btn_CancelarClick(); });
}

void TFRelOrientacaoEmbarque::Btn_OkClick()
{
    // The origin is normalised, so "gru" is handed over as "GRU". A blank one is not refused and
    // arrives as empty text.
    RetornoPesquisa1 = Edt_Origem->text().trimmed().toUpper();
    // "T" is the fallback: it is the answer whenever neither of the first two buttons is checked.
    RetornoPesquisa2 = RB_Preferencial->isChecked() ? QStringLiteral("S")
                       : RB_NaoPreferencial->isChecked() ? QStringLiteral("N")
                                                         : QStringLiteral("T");
    accept();
}

void TFRelOrientacaoEmbarque::Btn_CancelarClick()
{
    reject();
}

// Only RetornoPesquisa1 is written, so RetornoPesquisa2 may still hold an older value; the caller
// has to test the first for the marker before using the second.
void TFRelOrientacaoEmbarque::reject()
{
    RetornoPesquisa1 = QStringLiteral("CANCELAR");
    korv::ui::DialogForm::reject();
}
