-- The pending receivables report reads a period of invoices by due, cancel or write-off date.
create index fatura_vencimento on dbo.fatura (data_vencimento);
create index fatura_acao_cancelar on dbo.fatura (data_acao_cancelar) where data_acao_cancelar is not null;
create index fatura_acao_baixa on dbo.fatura (data_acao_baixa) where data_acao_baixa is not null;
-- The receipts report reads a period of bank entry dates.
create index fatura_acao_recebido on dbo.fatura (data_acao_recebido) where data_acao_recebido is not null;
