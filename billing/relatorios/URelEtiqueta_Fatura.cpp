/*
 * Prints invoice labels and the postal list for a range of invoices. The refresh button loads the
 * range into a checkable list, and the ticked entries are what the postal list prints, split into
 * batches with a pause for the form before each. The two outputs are independent, and the screen
 * is emptied after a run.
 */
#include "billing/relatorios/URelEtiqueta_Fatura.h"

#include <QGridLayout>
#include <QLabel>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

TFRelEtiqueta_Fatura::TFRelEtiqueta_Fatura(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelEtiqueta_Fatura"), QStringLiteral("Etiquetas Faturas"))
{
    criaFaixaFaturas();
    Etiqueta = new QCheckBox(QStringLiteral("Etiquetas"), this);
    Etiqueta->setObjectName(QStringLiteral("Etiqueta"));
    Correio = new QCheckBox(QStringLiteral("Relação Correio"), this);
    Correio->setObjectName(QStringLiteral("Correio"));
    m_grade->addWidget(Etiqueta, m_linha, 0);
    m_grade->addWidget(Correio, m_linha++, 1);
    auto* rotulo = new QLabel(QStringLiteral("Selecione as Faturas para a Relação de Correio"), this);
    m_grade->addWidget(rotulo, m_linha++, 0, 1, 2);
    CK_Relacao_Correio = new QListWidget(this);
    CK_Relacao_Correio->setObjectName(QStringLiteral("CK_Relacao_Correio"));
    m_grade->addWidget(CK_Relacao_Correio, m_linha++, 0, 1, 2);
    auto* atualiza = new QPushButton(QStringLiteral("Atualizar Relação de Correio"), this);
    atualiza->setObjectName(QStringLiteral("SB_AtualizaFatura"));
    SB_AtualizaFatura = atualiza;
    m_grade->addWidget(atualiza, m_linha++, 0, 1, 2);
    AoClicar(SB_AtualizaFatura, this, [this] { SB_AtualizaFaturaClick(); });
    criaBotoes();
}

// Cuts the list into consecutive batches, keeping its order: five invoices with a size of 2 give
// batches of 2, 2 and 1, because mid() stops at the end of the list. An empty list gives no
// batches. The size must be above zero, or the loop would not advance.
QList<QList<int>> TFRelEtiqueta_Fatura::Lotes(const QList<int>& faturas, int tamanho)
{
    QList<QList<int>> lotes;
    for (int i = 0; i < faturas.size(); i += tamanho)
        lotes << faturas.mid(i, tamanho);
    return lotes;
}

void TFRelEtiqueta_Fatura::SB_AtualizaFaturaClick()
{
    // The list is cleared before the range is checked, so a refused range leaves it empty and not
    // showing the invoices of an earlier one.
    CK_Relacao_Correio->clear();
    if (!confereObrigatorios({Edt_Fatura1, Edt_Fatura2}))
        return;
    QueryPtr faturas = ExecutaSql(QStringLiteral("select numero_fat from dbo.view_relatorio_etiqueta_fatura "
                                                 "where numero_fat between :fatura1 and :fatura2"),
                                  {*NumeroDigitado(Edt_Fatura1), *NumeroDigitado(Edt_Fatura2)});
    for (; !faturas->eof(); faturas->next()) {
        // Passing the list widget to the constructor already inserts the item, and the widget owns
        // it.
        auto* item = new QListWidgetItem(faturas->field(0).asString(), CK_Relacao_Correio);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the check box appear; nothing is ticked until the clerk
        // chooses.
        item->setCheckState(Qt::Unchecked);
    }
}

// The invoice numbers are read back from the item texts, so these must remain plain numbers.
QList<int> TFRelEtiqueta_Fatura::FaturasMarcadas() const
{
    QList<int> marcadas;
    for (int i = 0; i < CK_Relacao_Correio->count(); ++i)
        if (CK_Relacao_Correio->item(i)->checkState() == Qt::Checked)
            marcadas << CK_Relacao_Correio->item(i)->text().toInt();
    return marcadas;
}

void TFRelEtiqueta_Fatura::ImprimirClick()
{
    if (!confereObrigatorios({Edt_Fatura1, Edt_Fatura2}))
        return;
    const int primeira = *NumeroDigitado(Edt_Fatura1), ultima = *NumeroDigitado(Edt_Fatura2);
    // Labels cover the whole typed range, whatever is ticked in the list.
    if (Etiqueta->isChecked())
        ExecutaRelatorio({.relatorio = QStringLiteral("Etiqueta_Fatura"),
                          .parametros = {{QStringLiteral("fatura1"), primeira}, {QStringLiteral("fatura2"), ultima}},
                          .saida = SaidaRelatorio::Impressora});
    if (Correio->isChecked()) {
        // Each batch is a separate print job, and the message holds it back until the clerk has
        // inserted the form. With nothing ticked there are no batches, so neither message nor
        // print follows.
        for (const QList<int>& lote : Lotes(FaturasMarcadas())) {
            MensagemSistema(this, QStringLiteral("Insira o Formulário do Correio e Tecle Enter."), MB_OK | MB_ICONINFORMATION);
            QStringList numeros;
            for (int numero : lote)
                numeros << QString::number(numero);
            ExecutaRelatorio({.relatorio = QStringLiteral("Relacao_Correio"),
                              .parametros = {{QStringLiteral("faturas"), numeros.join(QLatin1Char(','))}},
                              .saida = SaidaRelatorio::Impressora});
        }
    }
    // The boxes and the list are cleared together, so ticks from this range cannot be printed with
    // the next one.
    Edt_Fatura1->clear();
    Edt_Fatura2->clear();
    CK_Relacao_Correio->clear();
    Edt_Fatura1->setFocus();
}
