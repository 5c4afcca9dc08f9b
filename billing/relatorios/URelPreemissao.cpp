/*
 * Prints the pre-issued NDs up to an optional limit date and for an optional list of destinations.
 * Enter in the destination field validates the code against the database and moves it to the list;
 * Delete in the list takes it out again. Printing reads only the list and the date, so a code
 * still in the field is ignored. Each filter left blank is passed to the report as a typed null.
 */
#include "billing/relatorios/URelPreemissao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

namespace {
// The limit date's mask with nothing typed: spaces for the digits and the slashes in place.
const QString kDataVazia = QStringLiteral("  /  /    ");
}

TFRelPreemissao::TFRelPreemissao(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelPreemissao"), QStringLiteral("ND's Preemitidas"))
{
    m_grade->addWidget(new QLabel(QStringLiteral("Informe a(s) praça(s) de Destino:"), this), m_linha++, 0, 1, 2);
    EdtDestino = new QLineEdit(this);
    EdtDestino->setObjectName(QStringLiteral("EdtDestino"));
    EdtDestino->setMaxLength(3);
    EdtDestino->setToolTip(QStringLiteral("Pressione 'Enter' para acrescentar o destino à Lista abaixo"));
    MaiusculasAoDigitar(EdtDestino);
    SB_PesqDestino = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqDestino"), QStringLiteral("Pesquisa de Sigla Aérea"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(EdtDestino);
    linha->addWidget(SB_PesqDestino);
    m_grade->addLayout(linha, m_linha++, 0);
    lstdestino = new QListWidget(this);
    lstdestino->setObjectName(QStringLiteral("lstdestino"));
    lstdestino->setToolTip(QStringLiteral("Pressione 'Delete' para excluir o destino selecionado da lista"));
    // Lets eventFilter see the keys pressed in the list, which is how Delete removes a line.
    lstdestino->installEventFilter(this);
    m_grade->addWidget(lstdestino, m_linha++, 0, 1, 2);
    m_grade->addWidget(new QLabel(QStringLiteral("Para imprimir todas as praças não informe o destino."), this), m_linha++, 0, 1, 2);
    EdtAte = new QLineEdit(this);
    EdtAte->setObjectName(QStringLiteral("EdtAte"));
    // The mask allows digits only and shows a space for each one not typed; it does not check that
    // they form a real date.
    EdtAte->setInputMask(QStringLiteral("00/00/0000; "));
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Ate"), QStringLiteral("Data Limite para Consulta")), m_linha++, 0);
    m_grade->addWidget(EdtAte, m_linha++, 0);
    connect(EdtDestino, &QLineEdit::returnPressed, this, [this] { ExecutaAcao(this, [this] { AcrescentaDestino(); }); });
    AoClicar(SB_PesqDestino, this, [this] {
        const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed();
        if (sigla.isEmpty())
            return;
        // The search only fills the field and returns the focus to it; Enter is still needed to
        // add the code to the list.
        EdtDestino->setText(sigla);
        EdtDestino->setFocus();
    });
    criaBotoes();
}

bool TFRelPreemissao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lstdestino && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete && lstdestino->currentItem()) {
        // takeItem gives up the list's ownership of the line, so deleting it is left to this code.
        // The test on currentItem keeps an empty selection from getting here.
        delete lstdestino->takeItem(lstdestino->currentRow());
        return true;
    }
    return TTelaRelatorioFaturamento::eventFilter(objeto, evento);
}

void TFRelPreemissao::AcrescentaDestino()
{
    const QString sigla = EdtDestino->text().trimmed().toUpper();
    if (sigla.isEmpty())
        return;
    // The database function answers with a text, and only "NÃO" refuses the code; the field is
    // then emptied for another try.
    if (ConsultaValor(QStringLiteral("select retorna from dbo.stored_fk_siglaaerea(:s)"), {sigla}).toString() == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Sigla Aérea não Existe."), MB_OK | MB_ICONWARNING);
        EdtDestino->clear();
        EdtDestino->setFocus();
        return;
    }
    // A code already listed is not added twice. The exact match is enough because codes are put in
    // upper case before they get here.
    if (lstdestino->findItems(sigla, Qt::MatchExactly).isEmpty())
        lstdestino->addItem(sigla);
    EdtDestino->clear();
}

void TFRelPreemissao::ImprimirClick()
{
    QVariant limite{QMetaType(QMetaType::QDate)};
    // Blank is recognised in two forms, since a masked field can return its text without the
    // spaces: "//" loses its slashes and becomes empty. A partly typed date such as "12//" passes
    // this test, fails to parse and stops the print with a warning.
    if (EdtAte->text() != kDataVazia && !EdtAte->text().remove(QLatin1Char('/')).trimmed().isEmpty()) {
        const QDate data = QDate::fromString(EdtAte->text(), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid()) {
            MensagemSistema(this, QStringLiteral("Data Limite para Consulta inválida."), MB_OK | MB_ICONWARNING);
            EdtAte->setFocus();
            return;
        }
        limite = data;
    }
    QStringList destinos;
    for (int i = 0; i < lstdestino->count(); ++i)
        destinos << lstdestino->item(i)->text();
    // Destinations go as one text, so GRU and CGH become "GRU,CGH". With none listed, a null text
    // is sent instead, which stands for every destination.
    ExecutaRelatorio({.relatorio = QStringLiteral("Nds_Preemitidas"),
                      .parametros = {{QStringLiteral("limite"), limite},
                                     {QStringLiteral("destinos"), destinos.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                                     : QVariant(destinos.join(QLatin1Char(',')))}}});
}
