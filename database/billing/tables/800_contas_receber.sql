-- Partial payments of an invoice's receivable: their sum is the invoice's financial credit
-- (fatura.credito_fin), kept by dbo.stored_iae_fatura_pagamento_parcial in the same transaction.
create table dbo.fatura_pagamento_parcial (
  id                bigint generated always as identity primary key,
  cod_grupoempresa  integer not null,
  numero_fat        integer not null,
  valor_pago        numeric(19,4) not null check (valor_pago > 0),
  usuario           varchar(15),
  dt_hora           timestamp not null default localtimestamp(0),
  dt_bancaria       timestamp not null,
  foreign key (cod_grupoempresa, numero_fat) references dbo.fatura (cod_grupoempresa, numero_fat)
);
create index fatura_pagamento_parcial_fatura on dbo.fatura_pagamento_parcial (cod_grupoempresa, numero_fat, id desc);
