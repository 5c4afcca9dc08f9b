#pragma once

// The paying clients for which a carrier is restricted, with the rule saying when the
// restriction applies and the routes it is limited to. Embedded in the carrier screen, which
// loads it with the carrier shown. Every restriction is listed, also one whose CNPJ is not (or no
// longer) a registered client, so that it can be seen and deleted. A change saves only the rule:
// the client of a saved restriction is kept.

#include "forms/UCadModel.h"

class QComboBox;
class TListaDetalhe;
namespace korv::ui {
class DBGrid;
}

class TFCadTransportadoraClienteRestricao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraClienteRestricao(QWidget* parent = nullptr);

    void CarregaRestricaoCliente(const QString& sigla);

    // Controls and buttons by this screen's own state again, after the host screen switched
    // every control under it.
    void AcompanhaEstado();

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;

    QComboBox* cbbRegra;
    korv::ui::DBGrid* GradeCNPJ;
    TListaDetalhe* Trechos;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void preencheRegras();
    QWidget* montaTrechos();
    QString m_sigla;
};
