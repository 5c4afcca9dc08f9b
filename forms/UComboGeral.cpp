/*
 * Shows a modal drop-down of one dataset column and hands the choice back through the global
 * RetornoPesquisa registers. The constructor opens the dataset, finds the key field's position,
 * and only then fills the list and fixes the window's size. Closing runs through done, which asks
 * FormCloseQuery to write the registers and to decide whether the window may close. Because the
 * list holds capitals, localizaEscolha walks the dataset again to recover the value as stored and
 * the fields beside it. The dataset must therefore outlive the picker's use.
 */
#include "forms/UComboGeral.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Dataset.h"

const QString TFComboGeral::ItemNaoVazio = QStringLiteral("NÃO VAZIO");

namespace {

// The sort and the binary search in carregaLista must share this order, otherwise the extra item
// could land in the wrong place.
bool menorTexto(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a, b) < 0;
}

}  // namespace

TFComboGeral::TFComboGeral(QWidget* owner, korv::db::Dataset* dataset, const QString& caption,
                           const QString& prompt, const QString& campoChave, bool obrigatorio,
                           bool itemNaoVazio, bool ordenado, const QString& informacao)
    : korv::ui::DialogForm(owner), m_dataset(dataset), m_obrigatorio(obrigatorio)
{
    // The owner frees the picker; closing only hides it, so that the caller can still read it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    RetornoPesquisa1.clear();
    montaTela();
    lblInfo->setText(informacao);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Lista de Ítens") : caption);
    lblMsg->setText(prompt.isEmpty() ? QStringLiteral("Informe um item da lista:") : prompt);

    // The field names are read only after this, from a dataset that is open; the picker leaves it
    // open, since closing needs its rows.
    if (!m_dataset->isActive())
        m_dataset->open();
    const QStringList nomes = m_dataset->fieldNames();
    const auto chave = std::find_if(nomes.begin(), nomes.end(), [&](const QString& nome) {
        return nome.compare(campoChave.trimmed(), Qt::CaseInsensitive) == 0;
    });
    // With fields SIGLA and NOME, " nome " gives 1; a name that matches no field gives 0.
    m_indiceChave = chave == nomes.end() ? 0 : int(chave - nomes.begin());
    carregaLista(itemNaoVazio, ordenado);
    // Fixed at the size its texts need, centred on the screen.
    setFixedSize(sizeHint());
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

std::unique_ptr<TFComboGeral> TFComboGeral::CriaComboGeral(QWidget* owner, korv::db::Dataset* dataset,
                                                           const QString& caption, const QString& prompt,
                                                           const QString& campoChave, bool obrigatorio,
                                                           bool itemNaoVazio, bool mostraImediato,
                                                           bool ordenado, const QString& informacao)
{
    auto combo = std::make_unique<TFComboGeral>(owner, dataset, caption, prompt, campoChave, obrigatorio,
                                                itemNaoVazio, ordenado, informacao);
    // When this returns, the picker has closed and the registers are written; the object is still
    // returned so that its controls can be read.
    if (mostraImediato)
        combo->Mostra();
    return combo;
}

void TFComboGeral::montaTela()
{
    setObjectName(QStringLiteral("FComboGeral"));
    m_layout = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    m_layout->addWidget(lblInfo);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_layout->addWidget(lblMsg);
    cbLista = new QComboBox(this);
    cbLista->setObjectName(QStringLiteral("cbLista"));
    cbLista->setEditable(false);
    cbLista->setMinimumWidth(320);
    lblMsg->setBuddy(cbLista);
    m_layout->addWidget(cbLista);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    m_layout->addWidget(BtnOk, 0, Qt::AlignRight);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    MantemNoTopo(this);
}

// Uses the combo as a first store: its items are read back, put in capitals, stripped of repeats
// and loaded again. Items "sp", "SP", "rj" become SP, RJ, or RJ, SP when sorted.
void TFComboGeral::carregaLista(bool itemNaoVazio, bool ordenado)
{
    CarregaCombo(cbLista, *m_dataset, m_indiceChave, {}, true, QString());
    // The list shows its items in upper case: values that differ only in letter case are one.
    QStringList itens;
    for (int i = 0; i < cbLista->count(); ++i) {
        const QString item = cbLista->itemText(i).toUpper();
        if (!itens.contains(item))
            itens << item;
    }
    if (ordenado)
        std::sort(itens.begin(), itens.end(), menorTexto);
    if (itemNaoVazio) {
        // In a sorted list the extra item takes its alphabetical place, for example between MG and
        // SP; otherwise it goes last.
        const auto posicao =
            ordenado ? std::lower_bound(itens.begin(), itens.end(), ItemNaoVazio, menorTexto) : itens.end();
        itens.insert(posicao, ItemNaoVazio);
    }
    cbLista->clear();
    cbLista->addItems(itens);
    // Adding items to an empty combo selects the first one. Clearing the selection makes the
    // current text empty, which is how FormCloseQuery recognises that nothing was chosen.
    cbLista->setCurrentIndex(-1);
}

int TFComboGeral::Mostra()
{
    return execModal();
}

void TFComboGeral::done(int resultado)
{
    // Returning without the base call keeps the dialog open. The result plays no part in the test,
    // so a cancel also writes the registers and is also refused when a choice is required.
    if (!FormCloseQuery())
        return;
    korv::ui::DialogForm::done(resultado);
}

bool TFComboGeral::FormCloseQuery()
{
    RetornoPesquisa1 = cbLista->currentText();
    RetornoPesquisa2.clear();
    // The extra item matches no row by meaning, so it is answered as it stands without a search.
    if (RetornoPesquisa1 != ItemNaoVazio)
        localizaEscolha(RetornoPesquisa1.trimmed());
    if (m_obrigatorio && RetornoPesquisa1.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor selecione algum valor!! Não é permitido sair da tela "
                                             "sem selecionar alguma opção da lista!!"));
        return false;
    }
    return true;
}

// The row of the chosen value (letter case ignored); when none is found, or the search fails,
// RetornoPesquisa1 keeps the list's text.
void TFComboGeral::localizaEscolha(const QString& texto)
{
    if (texto.isEmpty())
        return;
    try {
        korv::db::Dataset& dados = *m_dataset;
        // The scan moves the dataset's cursor and leaves it on the first matching row, or at the
        // end when none matches. Choosing "SP" where "Sp " is stored answers "Sp ", because blanks
        // and letter case are ignored only in the comparison.
        for (dados.first(); !dados.eof(); dados.next()) {
            if (dados.field(m_indiceChave).asString().trimmed().compare(texto, Qt::CaseInsensitive) != 0)
                continue;
            RetornoPesquisa1 = dados.field(m_indiceChave).asString();
            // A list of one column has no second field: the key alone is the answer.
            if (dados.fieldCount() > 1)
                RetornoPesquisa2 = dados.field(1).asString();
            if (dados.fieldCount() > 2)
                RetornoPesquisa3 = dados.field(2).asString();
            return;
        }
    } catch (const std::exception&) {
        // The list's text stands as the answer.
    }
}
