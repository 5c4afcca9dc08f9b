-- The searches of the homologation desk: the pays of the filters summed per driver, and one
-- driver's pays; and the branches a user may filter by.

-- The status letter of a status word of the desk's filter ("Todos" or empty: null).
create function dbo.pag_agregado_status_letra(palavra varchar)
returns varchar(1)
language sql immutable as $$
  select case upper(coalesce(palavra, '')) when 'LIBERADO' then 'L' when 'RECALCULADO' then 'R'
              when 'HOMOLOGADO' then 'H' when 'PAGO' then 'P' when 'CANCELADO' then 'C' when 'BANIDO' then 'B' end
$$;

-- The branches of the user's own company group.
create function dbo.stored_pag_agregado_filial(cod_grupoempresa_usuario integer, usuario varchar(15))
returns table (sigla varchar(10))
language sql stable as $$
  select g.sigla from dbo.pag_agregado_grupo g
   where g.id_korvelta = stored_pag_agregado_filial.cod_grupoempresa_usuario order by g.id
$$;

create function dbo.stored_pag_agregado_pesquisa_homologacao(
  dt_inicial date, dt_final date, filial varchar(10), placa varchar(8), cpf_motorista varchar(11),
  departamento varchar(100), sistema varchar(20), tp_rol varchar(255), status_pagamento varchar(20),
  id_categoria integer, tp_vinculo varchar(20), session varchar(50) default null)
returns table ("CPF" varchar(11), "Nome" varchar(100), "Departamento" varchar(100), "Categoria" varchar(50),
               "Vl Total" numeric(19,4), "PAG_AGREGADO_REMUNERACAO" varchar(255), "QTDE Rols" integer,
               "Km Rod" numeric(19,4), "Hr Trab" numeric(19,4), "MODELO_VEICULO" varchar(5), "St Liberado" integer,
               "St Recalc" integer, "St Homolog" integer, "St Pago" integer, "St Banido" integer)
language sql stable as $$
  select p.cpf_motorista, max(m.nome)::varchar(100), max(c.cen_nome)::varchar(100),
         max(dbo.getcategoriaveiculo(p.placa_veiculo))::varchar(50), sum(p.vl_total),
         (array_agg(r.ds_pag_agregado_remuneracao order by p.dt_emissao_rol desc))[1]::varchar(255),
         count(*)::integer, sum(p.km_rodado_rol), sum(p.hr_trabalhadas),
         (array_agg(p.modelo_veiculo order by p.dt_emissao_rol desc))[1]::varchar(5),
         (count(*) filter (where p.status = 'L'))::integer, (count(*) filter (where p.status = 'R'))::integer,
         (count(*) filter (where p.status = 'H'))::integer, (count(*) filter (where p.status = 'P'))::integer,
         (count(*) filter (where p.status = 'B'))::integer
    from dbo.pag_agregado p
    left join dbo.motorista m on m.cpf = p.cpf_motorista
    left join contfin.quelvi_centrodecusto c on c.cen_codigo = m.cen_codigo
    left join dbo.pag_agregado_remuneracao_vigencia v using (id_pag_agregado_remuneracao_vigencia)
    left join dbo.pag_agregado_remuneracao r on r.id_pag_agregado_remuneracao = v.id_pag_agregado_remuneracao
   where (dbo.pag_agregado_status_letra(stored_pag_agregado_pesquisa_homologacao.status_pagamento) is null
          or p.status = dbo.pag_agregado_status_letra(stored_pag_agregado_pesquisa_homologacao.status_pagamento))
     and dbo.pag_agregado_no_filtro(p, stored_pag_agregado_pesquisa_homologacao.dt_inicial,
                                    stored_pag_agregado_pesquisa_homologacao.dt_final,
                                    stored_pag_agregado_pesquisa_homologacao.filial,
                                    stored_pag_agregado_pesquisa_homologacao.placa,
                                    stored_pag_agregado_pesquisa_homologacao.cpf_motorista,
                                    stored_pag_agregado_pesquisa_homologacao.departamento,
                                    stored_pag_agregado_pesquisa_homologacao.sistema,
                                    stored_pag_agregado_pesquisa_homologacao.tp_rol,
                                    stored_pag_agregado_pesquisa_homologacao.id_categoria,
                                    stored_pag_agregado_pesquisa_homologacao.tp_vinculo)
   group by p.cpf_motorista
   order by 2
$$;

create function dbo.stored_pag_agregado_pesquisa_homologacao_detalhe(
  dt_inicial date, dt_final date, filial varchar(30), placa varchar(8), cpf_motorista varchar(11),
  departamento varchar(100), sistema varchar(20), tp_rol varchar(255), status_pagamento varchar(20),
  id_categoria integer, tp_vinculo varchar(20), session varchar(50) default null)
returns table ("Homologado" varchar(1), "CPF Motorista" varchar(11), "ID Pagto" bigint, "Sistema" varchar(10),
               "Grupo" integer, "ROL" integer, "Placa" varchar(8), "Dt Emissão ROL" timestamp, "Status" varchar(20),
               "KM Rodado" numeric(19,4), "Vl Total" numeric(19,4))
language sql stable as $$
  select (case when p.status = 'H' then 'S' else 'N' end)::varchar(1), p.cpf_motorista, p.id_pag_agregado,
         (case when p.id_sistema = 1 then 'KORVELTA' else 'VEV WEB' end)::varchar(10), p.cod_grupo_empresa_romaneio,
         p.cod_romaneio, p.placa_veiculo, p.dt_emissao_rol, dbo.pag_agregado_status_descricao(p.status), p.km_rodado_rol,
         p.vl_total
    from dbo.pag_agregado p
   where p.cpf_motorista = btrim(stored_pag_agregado_pesquisa_homologacao_detalhe.cpf_motorista)
     and (dbo.pag_agregado_status_letra(stored_pag_agregado_pesquisa_homologacao_detalhe.status_pagamento) is null
          or p.status = dbo.pag_agregado_status_letra(stored_pag_agregado_pesquisa_homologacao_detalhe.status_pagamento))
     and dbo.pag_agregado_no_filtro(p, stored_pag_agregado_pesquisa_homologacao_detalhe.dt_inicial,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.dt_final,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.filial,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.placa,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.cpf_motorista,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.departamento,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.sistema,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.tp_rol,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.id_categoria,
                                    stored_pag_agregado_pesquisa_homologacao_detalhe.tp_vinculo)
   order by p.dt_emissao_rol, p.id_pag_agregado
$$;
