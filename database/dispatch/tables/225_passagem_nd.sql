-- What the air-ticket lookup shows of a ticket besides its airline and number: the booking
-- code, the passenger who carries the goods and a remark.
alter table dbo.passagem
  add column cm_localizador varchar(20),
  add column ds_passageiro  varchar(60),
  add column cm_observacao  varchar(255);
