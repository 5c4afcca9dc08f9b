/*
 * Collects an agent and a period and hands them to ImportaComissoesNds, which does the import. The
 * agent can only come from the search, because its two boxes are read-only; the dates are typed
 * into masked boxes. The import runs inside the click handler, so the window stays blocked with a
 * waiting label until it returns. After a success the form is emptied for the next agent; after an
 * exception it keeps what was entered.
 */
#include "payables/tela/UMovimentoComissao_ImportarNds.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/modelo/UImportaComissao.h"
#include "payables/tela/UTelasPagar.h"

TFMovimentoComissao_ImportarNds::TFMovimentoComissao_ImportarNds(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FMovimentoComissao_ImportarNds"));
    setWindowTitle(QStringLiteral("Importação de Comissões"));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    Importar = new QPushButton(QStringLiteral("&Importar"), this);
    Importar->setObjectName(QStringLiteral("Importar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    barra->addWidget(Importar);
    barra->addWidget(Sair);
    barra->addStretch(1);
    layout->addLayout(barra);
    auto* grade = new QGridLayout;
    EdtAgente = new QLineEdit(this);
    EdtAgente->setObjectName(QStringLiteral("EdtAgente"));
    EdtAgente->setReadOnly(true);
    EdtAgente->setMaximumWidth(60);
    EdtNome = new QLineEdit(this);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setReadOnly(true);
    SB_PesqAgente = new QToolButton(this);
    SB_PesqAgente->setObjectName(QStringLiteral("SB_PesqAgente"));
    SB_PesqAgente->setText(QStringLiteral("..."));
    MaskPeriodoInicial = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskPeriodoInicial->setObjectName(QStringLiteral("MaskPeriodoInicial"));
    MaskPeriodoFinal = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskPeriodoFinal->setObjectName(QStringLiteral("MaskPeriodoFinal"));
    // The filter sits on the two boxes themselves, so eventFilter sees a key before the box does.
    for (korv::ui::MaskEdit* m : {MaskPeriodoInicial, MaskPeriodoFinal})
        m->installEventFilter(this);
    grade->addWidget(new QLabel(QStringLiteral("Agente"), this), 0, 0);
    grade->addWidget(EdtAgente, 0, 1);
    grade->addWidget(SB_PesqAgente, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 3);
    grade->addWidget(EdtNome, 0, 4);
    grade->addWidget(new QLabel(QStringLiteral("Período Inicial"), this), 1, 0);
    grade->addWidget(MaskPeriodoInicial, 1, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Período Final"), this), 1, 3);
    grade->addWidget(MaskPeriodoFinal, 1, 4);
    layout->addLayout(grade);
    LblAguarde = new QLabel(QStringLiteral("Aguarde... Importando Comissões ..."), this);
    LblAguarde->setObjectName(QStringLiteral("LblAguarde"));
    LblAguarde->hide();
    layout->addWidget(LblAguarde);
    layout->addStretch(1);
    AoClicar(SB_PesqAgente, this, [this] { ExecutaAcao(this, [this] { SB_PesqAgenteClick(); }); });
    AoClicar(Importar, this, [this] { ExecutaAcao(this, [this] { ImportarClick(); }); });
    AoClicar(Sair, this, [this] { close(); });
}

// Esc empties a date box.
bool TFMovimentoComissao_ImportarNds::eventFilter(QObject* objeto, QEvent* evento)
{
    // The event type is tested before the static_cast, which is valid only for a key event.
    // Returning true consumes Esc, so neither the box nor the form acts on it; other events go on
    // to the base class.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape)
        if (auto* mascara = qobject_cast<korv::ui::MaskEdit*>(objeto)) {
            mascara->clear();
            return true;
        }
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFMovimentoComissao_ImportarNds::SB_PesqAgenteClick()
{
    // The search answers through the RetornoPesquisa globals, so they are reset before it opens.
    // Both boxes are then overwritten with whatever the globals hold.
    LimpaRetornoPesquisa(1, 3);
    AbrePesquisa(QStringLiteral("TFPesqSimplesAgente"));
    EdtAgente->setText(RetornoPesquisa1.trimmed());
    EdtNome->setText(RetornoPesquisa2.trimmed());
}

void TFMovimentoComissao_ImportarNds::ImportarClick()
{
    // Whichever field is missing, focus goes to the search button, the only way to fill the agent.
    if (EdtAgente->text().trimmed().isEmpty() || DataEmBrancoMascara(MaskPeriodoInicial) || DataEmBrancoMascara(MaskPeriodoFinal)) {
        MensagemSistema(this, QStringLiteral("Preenchimento Obrigatório dos Campos em Vermelho."), MB_OK | MB_ICONWARNING);
        SB_PesqAgente->setFocus();
        return;
    }
    // The mask only shapes the text; the calendar check happens here. "31/02/2024" fits the format
    // but gives an invalid QDate. If both dates are invalid, focus goes to the first box.
    const QDate inicio = QDate::fromString(MaskPeriodoInicial->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(MaskPeriodoFinal->text(), QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid() || !fim.isValid()) {
        MensagemSistema(this, QStringLiteral("Período informado Inválido !"), MB_OK | MB_ICONWARNING);
        (inicio.isValid() ? MaskPeriodoFinal : MaskPeriodoInicial)->setFocus();
        return;
    }
    // The label must be painted before the import occupies this thread. User input is left out of
    // processEvents, so a second click on Importar cannot start another import at this point.
    LblAguarde->show();
    LblAguarde->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The label is hidden on both ways out, and the exception is passed on to the caller with the
    // fields still filled for another try.
    try {
        ImportaComissoesNds(*FDMDataBase->ADODatabase, EdtAgente->text(), inicio, fim, UsuarioLogadoCurto);
    } catch (...) {
        LblAguarde->hide();
        throw;
    }
    LblAguarde->hide();
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (QLineEdit* e : {EdtAgente, EdtNome, static_cast<QLineEdit*>(MaskPeriodoInicial), static_cast<QLineEdit*>(MaskPeriodoFinal)})
        e->clear();
    SB_PesqAgente->setFocus();
}
