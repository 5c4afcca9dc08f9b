#pragma once

// The carrier's waybill form printed as a report: the parties of the shipment, the tax operation
// code (CFOP), the insurance and the invoice numbers as the form's formulas; the report reads the
// waybill itself from dbo.view_relatorio_awb by its airline and number, bound as parameters.

#include <QString>
#include <QStringList>

namespace korv::db {
class Connection;
}

// What the form takes from the waybill on screen.
struct EntradaFormularioAWB {
    QString transportadora, awb, destino, frap, cnpjExpedidor;
    // The waybill's own client (the consignee of a freight not prepaid), with the city and state
    // the screen shows.
    QString nomeCliente, cnpjCliente, inscEst, endereco, bairro, cep, fone, fax, cidade, estado;
    int grupo = 0;  // the logged company group (its insurance)
    bool requisicaoTAM = false;  // the form is AWB_TAM_REQUISICAO.rpt
};

// The "name=value" pairs of the form's formulas, in one request.
QStringList FormulasFormularioAWB(korv::db::Connection& conexao, const EntradaFormularioAWB& entrada);

// The form files: the TAM requisition form, and whether a form name is a spreadsheet minute
// (ends in "xls" or "xlsx", as written).
extern const QString kFormularioRequisicaoTAM;  // "AWB_TAM_REQUISICAO.rpt"
bool FormularioEhPlanilha(const QString& nome);
