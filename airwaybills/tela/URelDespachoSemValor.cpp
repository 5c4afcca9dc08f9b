/*
 * Collects carrier, origin, airport and state and prints a letter from them. The origin goes as
 * the report's parameter, while the carrier's name, airport and state go as formulas. The name is
 * kept in NomeTransportadora, apart from the code in the field, and is filled by the search or by
 * the check made when the field is left.
 */
#include "airwaybills/tela/URelDespachoSemValor.h"

#include <QScopeGuard>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

TFRelDespachoSemValor::TFRelDespachoSemValor(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelDespachoSemValor"), QStringLiteral("Carta para Despacho sem Valor"))
{
    // The callback takes the name from the search result, cut to 25 characters.
    Edt_Transportadora = criaCodigo(TipoCodigo::Transportadora, QStringLiteral("Edt_Transportadora"),
                                    QStringLiteral("SB_PesqTransp"), QStringLiteral("Transportadora"), 3, false,
                                    [this] { NomeTransportadora = RetornoPesquisa2.left(25); });
    AoSair(Edt_Transportadora, this, [this] { Edt_TransportadoraExit(); });
    Edt_Origem = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("Edt_Origem"), QStringLiteral("SB_PesqOrigem"),
                            QStringLiteral("Sigla"), 3, true);
    Edt_Aeroporto = criaTexto(QStringLiteral("Edt_Aeroporto"), QStringLiteral("Aeroporto"));
    Edt_Aeroporto->setText(kAeroportoPadrao);
    Edt_Estado = criaCodigo(TipoCodigo::Estado, QStringLiteral("Edt_Estado"), QStringLiteral("SB_PesqEstado"),
                            QStringLiteral("UF"), 2, true);
    marcaObrigatorios({Edt_Transportadora, Edt_Origem, Edt_Aeroporto, Edt_Estado});
    criaBotoes();
}

void TFRelDespachoSemValor::Edt_TransportadoraExit()
{
    // Covers a code typed by hand, which does not pass through the search callback; the name is
    // handed over along with the field.
    ConfereTransportadoraCarta(Edt_Transportadora, NomeTransportadora);
}

void TFRelDespachoSemValor::ImprimirClick()
{
    // Comes before the guard below, so stopping at a blank field leaves what was typed on the
    // screen. Spaces count as blank.
    for (QLineEdit* campo : {Edt_Transportadora, Edt_Origem, Edt_Aeroporto, Edt_Estado}) {
        if (campo->text().trimmed().isEmpty()) {
            avisoObrigatorio(Edt_Transportadora);
            return;
        }
    }
    korv::ui::BusyCursor ampulheta;
    // Ran or not, the screen is ready for the next letter.
    const auto limpa = qScopeGuard([this] {
        Edt_Transportadora->clear();
        Edt_Estado->clear();
        Edt_Origem->clear();
        Edt_Aeroporto->setText(kAeroportoPadrao);
        Edt_Transportadora->setFocus();
    });
    // The formulas are built from the fields before the guard empties them on the way out.
    ExecutaRelatorio({.relatorio = QStringLiteral("Carta_DespachoSemValor"),
                      .parametros = {{QStringLiteral("sigla"), Edt_Origem->text().trimmed()}},
                      .formulas = {QStringLiteral("COMPANHIA=") + NomeTransportadora,
                                   QStringLiteral("AEROPORTO=") + Edt_Aeroporto->text().trimmed(),
                                   QStringLiteral("ESTADO=") + Edt_Estado->text().trimmed()}});
}
