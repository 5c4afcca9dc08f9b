/*
 * Keeps the content and packing combos in step with what the note's payer and sender may declare.
 * Both start with fixed lists and are later refilled through recarrega, which puts the stored
 * value back on show. The packing list also depends on the chosen content, so content is refilled
 * first and packing after it. The save's check repeats the refill and then looks for both stored
 * values in the new lists.
 */
#include "dispatch/telas/UCadNotaDespachoConteudo.h"

#include <QSignalBlocker>

#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UFuncoesND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "platform/ui/DBControls.h"

namespace {

const QStringList kConteudosIniciais = {
    "ACESSORIO",      "BATERIA",       "BRINQUEDO",         "CONFECCAO",       "DIVERSO",  "FATURA",
    "IMPRESSO",       "MALOTE",        "MAT.ELETRONICO",    "MAT.HOSPITALAR",  "MAT.OFTALMOLOGICO",
    "MAT.PROMOCIONAL", "NOTEBOOK",     "PECA",              "UTIL.DOMESTICA",  "VACINA"};
const QStringList kEmbalagensIniciais = {"AMARRADO", "CX.MADEIRA", "CX.PAPELAO", "ENVELOPE",
                                         "ISOPOR",   "PACOTE",     "SACO",       "VOLUME"};

// List-only, so the clerk picks an item and cannot type free text.
korv::ui::DBComboBox* comboLista(QWidget* pai, const QString& nome, korv::ui::DataSource* ds, const QString& campo,
                                 const QStringList& itens)
{
    auto* combo = new korv::ui::DBComboBox(pai);
    combo->setObjectName(nome);
    combo->setListOnly(true);
    combo->addItems(itens);
    combo->bind(ds, campo);
    return combo;
}

// Refills a list through `carrega`, showing again the text shown before when it is still offered.
// A note only shown keeps showing what it stores, also a value its lists no longer offer; a
// note being changed must take one of them (the save checks it).
template <class Carga>
void recarrega(korv::ui::DBComboBox* combo, const char* campo, TNotaDespacho& nota, Carga carrega)
{
    // Taken from the dataset before the refill, because the combo's own text is lost when its
    // items are replaced.
    const QString anterior = TextoCampoND(*nota.Qry_NotaDespacho, campo);
    {
        // Silences the index changes that replacing the items causes; the final selection below is
        // made with signals on again.
        const QSignalBlocker bloqueio(combo);
        carrega(combo);
        // With "VACINA" stored and a new list without it, a viewed note gets "VACINA" added and
        // shown. A note being edited does not: findText gives -1 and the combo is left with
        // nothing selected.
        if (!nota.EmEdicao() && !anterior.trimmed().isEmpty() && combo->findText(anterior) < 0)
            combo->addItem(anterior);
    }
    combo->setCurrentIndex(combo->findText(anterior));
}

QString cnpjPagador(TNotaDespacho& nota)
{
    return DadoPagadorND(nota.Contexto(), *nota.Qry_NotaDespacho, QStringLiteral("C"), false);
}

void recarregaEmbalagens(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    const QString conteudo = tela.DBCb_Carga->currentText().trimmed();
    // Content 0 stands for no content chosen yet; the packing list is then loaded without a
    // content lookup.
    const int idConteudo = conteudo.isEmpty() ? 0 : BuscaIdConteudo(conteudo);
    const QString remetente = TextoCampoND(*nota.Qry_NotaDespacho, "REM_COD_CNPJ_CPF");
    recarrega(tela.DBCb_Enb, "EMBALAGEM", nota, [&](QComboBox* combo) {
        CarregaEmbalagemCliente(combo, QStringLiteral("E"), idConteudo, cnpjPagador(nota), remetente);
    });
}

// findText compares the whole text and its case by default, so "Peca" does not match "PECA". An
// empty text is found only if the list has an empty item.
bool itemDaLista(const QComboBox* combo, const QString& texto)
{
    return combo->findText(texto) >= 0;
}

}  // namespace

void MontaConteudoND(TFCadNotaDespacho& tela, QWidget* pai)
{
    tela.DBCb_Carga = comboLista(pai, QStringLiteral("DBCb_Carga"), tela.DS_NotaDespacho, QStringLiteral("CONTEUDO"),
                                 kConteudosIniciais);
    tela.DBCb_Enb = comboLista(pai, QStringLiteral("DBCb_Enb"), tela.DS_NotaDespacho, QStringLiteral("EMBALAGEM"),
                               kEmbalagensIniciais);
}

void CarregaConteudosND(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    // Without an open header there is no payer, sender or stored value to read, so the lists stay
    // as they are.
    if (!nota.Qry_NotaDespacho->isActive())
        return;
    const QString remetente = TextoCampoND(*nota.Qry_NotaDespacho, "REM_COD_CNPJ_CPF");
    recarrega(tela.DBCb_Carga, "CONTEUDO", nota, [&](QComboBox* combo) {
        CarregaConteudoCliente(combo, QStringLiteral("E"), cnpjPagador(nota), remetente);
    });
    // Has to follow the content refill, since it reads the content from the combo just filled.
    recarregaEmbalagens(tela);
}

void LigaConteudoND(TFCadNotaDespacho& tela)
{
    QObject::connect(tela.DBCb_Carga, &QComboBox::activated, &tela, [&tela] { recarregaEmbalagens(tela); });
    // The lists are those of the payer and sender the note has now.
    tela.Documento().Gravacao.conteudoEmbalagemValidos = [&tela](TNotaDespacho& nota) {
        // The payer or sender may have changed since the last refill. During an edit recarrega
        // adds no missing value, so one that is no longer offered fails the test below.
        CarregaConteudosND(tela);
        const korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
        return itemDaLista(tela.DBCb_Carga, TextoCampoND(nd, "CONTEUDO")) &&
               itemDaLista(tela.DBCb_Enb, TextoCampoND(nd, "EMBALAGEM"));
    };
}
