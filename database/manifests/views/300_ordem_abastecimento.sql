-- The fuel orders as their lookup lists them, with the driver's nickname. The filter columns stay
-- plain columns of the order table, so the lookup's equal searches reach its indexes.
create view dbo.view_ordem_abastecimento as
select o.cod_grupoempresa, o.nr_ordem, o.cod_combustivel, o.local_abastecimento, o.data_hora, o.cpf_motorista,
       m.apelido, o.placa, o.cupom_fiscal, o.estorno, c.ds_combustivel, o.qtde_combustivel, o.vl_combustivel
  from dbo.ordem_abastecimento o
  left join dbo.motorista m on m.cpf = o.cpf_motorista
  left join dbo.combustivel c on c.cod_combustivel = o.cod_combustivel;
