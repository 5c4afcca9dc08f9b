/*
 * Sets up the shared validity-list screen for delivery fees by weight. The constructor hands the
 * base class the table, the row order, the record procedure and the grid columns, then declares
 * the three inputs; the behaviour of the list stays in the base. Mostra is the modal way in: it
 * builds the screen, gives it its key and only then shows it.
 */
#include "tariffs/UCadGeneralidadeTxEntrega.h"

#include "FuncaoGlobal/UAbreForm.h"

TFCadGeneralidadeTxEntrega::TFCadGeneralidadeTxEntrega(QWidget* parent)
    : TFCadGeneralidadeListaVigencia({.classe = QStringLiteral("FCadGeneralidadeTxEntrega"),
                                      .titulo = QStringLiteral("Cadastro de Taxa de Entrega"),
                                      .tabela = QStringLiteral("dbo.generalidadeitem_txentrega"),
                                      .ordem = QStringLiteral("limite_kg"),
                                      .procedimento = QStringLiteral("STORED_IAE_GENERALIDADEITEM_TXENTREGA"),
                                      .retorno = QStringLiteral("@RET_SIG_GRUPOCLIENTE"),
                                      .pedeMotivo = false,
                                      .colunas = {{.fieldName = "LIMITE_KG", .title = "Limite", .width = 90},
                                                  {.fieldName = "VALOR", .title = "Tx.Entrega", .width = 90},
                                                  {.fieldName = "EXCEDENTE", .title = "Excedente", .width = 90}}},
                                     parent)
{
    // These inputs name the same three fields as the grid columns above, so a field added to one
    // list is normally needed in the other.
    MontaCampos({{CampoValorVigencia("LIMITE_KG", "Limite", "DbEdt_Limite", true),
                  CampoValorVigencia("VALOR", "Tx.Entrega", "DbEdt_TxEntrega"),
                  CampoValorVigencia("EXCEDENTE", "Excedente", "DbEdt_Excedente")}});
}

void TFCadGeneralidadeTxEntrega::Mostra(QWidget* dono, const QString& grupo, const QString& vigencia, int modelo)
{
    auto* tela = new TFCadGeneralidadeTxEntrega(dono);
    // The key goes in before the modal show: a later call would run only once the dialog had
    // closed, when `tela` may already be freed.
    tela->setParametros(grupo, vigencia, modelo);
    MostraFormulario(tela, true);
}
