/*
 * Sets up the generic linked-files form for the documents of one carrier invoice and adds a header
 * naming that invoice. The constructor supplies table, key, procedure, folder and access levels,
 * and AbreArquivosFatura then fills the header and loads the files for a given key. It has to be
 * called after construction, since the labels are empty until then.
 */
#include "payables/tela/UCadFaturaCIAArquivos.h"

#include <QBoxLayout>
#include <QHBoxLayout>

// Keys and return parameters are paired by position, carrier then invoice, and CarregaArquivos is
// given its values in the same order.
TFCadFaturaCIAArquivos::TFCadFaturaCIAArquivos(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadFaturaCIAArquivos"),
                               .titulo = QStringLiteral("Arquivos de Fatura de CIA"),
                               .tabela = QStringLiteral("korvelta_check_list.faturacia_arquivos"),
                               .chaves = {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("FATURA")},
                               .procedimento = QStringLiteral("STORED_IAE_FATURACIA_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_SIG_TRANSPORTADORA"), QStringLiteral("@RET_FATURA")},
                               .pasta = QStringLiteral("ArquivosFaturaCia"),
                               .nivel2 = QStringLiteral("PAGOP"),
                               .nivel3 = QStringLiteral("Transportadoras Aéreas / Rodoviárias"),
                               .nivel4 = QStringLiteral("Conferência de Faturas das Cias"),
                               .permiteAlterar = true,
                               .observacao = true},
                              parent)
{
    // The window frees itself when closed, so it must be created with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);
    m_cabecalho = new QWidget(Painel);
    auto* cabecalho = new QHBoxLayout(m_cabecalho);
    cabecalho->setContentsMargins(0, 0, 0, 0);
    LblCia = new QLabel(m_cabecalho);
    LblCia->setObjectName(QStringLiteral("LblCia"));
    LblFatura = new QLabel(m_cabecalho);
    LblFatura->setObjectName(QStringLiteral("LblFatura"));
    cabecalho->addWidget(new QLabel(QStringLiteral("CIA"), m_cabecalho));
    cabecalho->addWidget(LblCia);
    cabecalho->addSpacing(20);
    cabecalho->addWidget(new QLabel(QStringLiteral("Fatura"), m_cabecalho));
    cabecalho->addWidget(LblFatura);
    cabecalho->addStretch(1);
    // Only a box layout can take the header at position 0, above the base's fields; with another
    // kind the insertion is skipped.
    if (auto* layout = qobject_cast<QBoxLayout*>(Painel->layout()))
        layout->insertWidget(0, m_cabecalho);
}

void TFCadFaturaCIAArquivos::HabilitaCampos(bool habilitado)
{
    TFCadArquivosVinculados::HabilitaCampos(habilitado);
    // Undoes the base's disabling for the header labels. The pointer is null until the constructor
    // body creates the header, hence the test.
    for (QLabel* rotulo : m_cabecalho ? m_cabecalho->findChildren<QLabel*>() : QList<QLabel*>())
        rotulo->setEnabled(true);
}

void TFCadFaturaCIAArquivos::AbreArquivosFatura(const QString& transportadora, const QString& fatura)
{
    // The carrier code is trimmed and put in capitals, so " ab " becomes "AB"; the invoice number
    // is only trimmed. Header and search use the same cleaned values.
    const QString sigla = transportadora.trimmed().toUpper();
    const QString numero = fatura.trimmed();
    LblCia->setText(sigla);
    LblFatura->setText(numero);
    CarregaArquivos({sigla, numero});
}
