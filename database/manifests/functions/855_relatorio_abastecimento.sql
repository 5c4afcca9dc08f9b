-- The fuel order report: its detail rows and its summary per fuel type, and the spreadsheet of
-- the report service, all over the active orders (reversed ones never show) and the filters
-- given; a null filter applies no condition. The period runs from dt_ini at 00:00 to dt_fim at
-- 23:59 (minutes: an order at 23:59:30 of the last day is outside). The branch is the vehicle's
-- branch in the financial catalog; the place is where the order was placed.
-- They only read plain tables, so they are parallel safe: a month of many orders is then read,
-- joined and sorted by parallel workers instead of by the session's process alone.

create function dbo.ordens_abastecimento_filtradas(dt_ini date, dt_fim date, cpf_motorista varchar, placa varchar,
                                                   filial varchar, id_posto integer, local_abastecimento varchar)
returns setof dbo.ordem_abastecimento
language sql stable parallel safe as $$
  select o.*
    from dbo.ordem_abastecimento o
   where o.estorno = 'N'
     and ($1 is null or o.data_hora >= $1)
     and ($2 is null or o.data_hora < $2 + time '23:59')
     and (nullif(btrim($3), '') is null or o.cpf_motorista = btrim($3))
     and (nullif(btrim($4), '') is null or o.placa = upper(btrim($4)))
     and (nullif(btrim($5), '') is null
          or exists (select 1 from dbo.veiculo v join contfin.quelvi_grupoempresa q on q.grp_codigo = v.grp_codigo
                      where v.placa = o.placa and q.grp_sigla = upper(btrim($5))))
     and ($6 is null or o.id_posto = $6)
     and (nullif(btrim($7), '') is null or o.local_abastecimento = upper(btrim($7)))
$$;

-- The detail rows, ordered by plate ('P'), order number ('N') or receipt ('C'), then time.
create function dbo.relatorio_ordem_abastecimento(dt_ini date, dt_fim date, cpf_motorista varchar, placa varchar,
                                                  filial varchar, id_posto integer, local_abastecimento varchar,
                                                  ordem varchar)
returns table (proprietario varchar, "SERVIÇO" varchar, filial varchar, departamento varchar, "OBSERVAÇÃO" varchar,
               nr_ordem integer, qtde_combustivel double precision, vl_combustivel numeric, outros varchar,
               vl_outros numeric, data_hora timestamp, odometro integer, cpf_motorista varchar, placa varchar,
               cupom_fiscal integer, nome varchar, tp_motorista varchar, tipo_combustivel varchar, sigla varchar,
               sig_modeloveiculo varchar, ds_posto varchar)
language sql stable parallel safe as $$
  select p.proprietario_nome::varchar, op.ds_operacao::varchar, f.filial_sigla::varchar, cc.cen_nome::varchar,
         o.observacao::varchar, o.nr_ordem, o.qtde_combustivel, o.vl_combustivel, o.outros::varchar, o.vl_outros,
         o.data_hora, o.odometro, o.cpf_motorista::varchar, o.placa::varchar, o.cupom_fiscal, m.nome::varchar,
         m.tp_motorista::varchar, c.ds_combustivel::varchar, g.sigla::varchar, v.sig_modeloveiculo::varchar,
         po.ds_posto::varchar
    from dbo.ordens_abastecimento_filtradas($1, $2, $3, $4, $5, $6, $7) o
    left join dbo.view_veiculo_proprietario p on p.proprietario_placa = o.placa
    left join dbo.operacao op on op.id_operacao = coalesce(o.id_operacao, 0)
    left join dbo.view_filial f on f.filial_codigo = o.cod_grupoempresa
    left join contfin.quelvi_centrodecusto cc on cc.cen_codigo = coalesce(o.cen_codigo, 0)
    left join dbo.motorista m on m.cpf = o.cpf_motorista
    left join dbo.combustivel c on c.cod_combustivel = o.cod_combustivel
    left join dbo.grupoempresa g on g.codigo = o.cod_grupoempresa
    left join dbo.veiculo v on v.placa = o.placa
    left join dbo.ordem_abastecimento_posto po on po.id_posto = o.id_posto
   order by case upper($8) when 'N' then o.nr_ordem::text when 'C' then lpad(o.cupom_fiscal::text, 10, '0')
                           else o.placa end,
            o.data_hora
$$;

-- The summary: litres and value per fuel type.
create function dbo.relatorio_ordem_abastecimento_resumo(dt_ini date, dt_fim date, cpf_motorista varchar,
                                                         placa varchar, filial varchar, id_posto integer,
                                                         local_abastecimento varchar)
returns table (tipo_combustivel varchar, valor numeric, qtde double precision)
language sql stable parallel safe as $$
  select c.ds_combustivel::varchar, sum(o.vl_combustivel), sum(o.qtde_combustivel)
    from dbo.ordens_abastecimento_filtradas($1, $2, $3, $4, $5, $6, $7) o
    join dbo.combustivel c on c.cod_combustivel = o.cod_combustivel
   group by c.ds_combustivel
   order by c.ds_combustivel
$$;

-- The fuel spreadsheet of the report service (no driver filter): the orders of the period with
-- their vehicle, driver, fuel and station.
create function dbo.stored_planilha_abastecimento(dt_ini date, dt_fim date, placa varchar, filial varchar,
                                                  id_posto integer, local_abastecimento varchar)
returns table ("Filial" varchar, "Nº Ordem" integer, "Data/Hora" timestamp, "Placa" varchar, "Modelo" varchar,
               "Motorista" varchar, "Combustível" varchar, "Litros" double precision, "Valor" numeric,
               "Outros" varchar, "Valor Outros" numeric, "Km" integer, "Cupom Fiscal" integer, "Posto" varchar,
               "Local" varchar)
language sql stable parallel safe as $$
  select g.sigla::varchar, o.nr_ordem, o.data_hora, o.placa::varchar, v.sig_modeloveiculo::varchar, m.nome::varchar,
         c.ds_combustivel::varchar, o.qtde_combustivel, o.vl_combustivel, o.outros::varchar, o.vl_outros, o.odometro,
         o.cupom_fiscal, po.ds_posto::varchar, o.local_abastecimento::varchar
    from dbo.ordens_abastecimento_filtradas($1, $2, null, $3, $4, $5, $6) o
    left join dbo.grupoempresa g on g.codigo = o.cod_grupoempresa
    left join dbo.veiculo v on v.placa = o.placa
    left join dbo.motorista m on m.cpf = o.cpf_motorista
    left join dbo.combustivel c on c.cod_combustivel = o.cod_combustivel
    left join dbo.ordem_abastecimento_posto po on po.id_posto = o.id_posto
   order by o.placa, o.data_hora
$$;
