-- The daily generation of the automatic pick-ups and what its print reads.

-- The competence (the answering airport) of a pick-up order: the one stored on the order, else the
-- airport of its pick-up city, else that of the sender's city.
create function dbo.getagentecoleta(cod_grupoempresa integer, numero_coleta integer)
returns varchar(3)
language sql stable as $$
  select coalesce(nullif(btrim(c.sig_competencia_coleta), ''),
                  (select ci.sig_siglaaerea from dbo.cidade ci where ci.codigo = c.local_coleta_cod_cidade),
                  (select ci.sig_siglaaerea from dbo.cliente r join dbo.cidade ci on ci.codigo = r.cod_cidade
                    where r.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente))::varchar(3)
    from dbo.coleta c
   where c.cod_grupoempresa = $1 and c.numero_coleta = $2
$$;

-- Whether the automatic pick-ups of the company group were generated for the day: "SIM" or "NÃO".
create function dbo.stored_incluir_coleta_automatica_verifica(cod_grupoempresa integer, data timestamp,
                                                              inout retorna varchar(3))
language sql stable as $$
  select case when exists (select 1 from dbo.coleta_automatica_geracao g
                            where g.cod_grupoempresa = $1 and g.data = $2::date)
              then 'SIM' else 'NÃO' end::varchar(3)
$$;

-- Creates the day's pick-up orders of the company group from its automatic models: for each active
-- model of the group whose weekday of `data` is active, one order per active time, issued at 05:00
-- of the day for pick-up at the time, liberated ("L"), marked automatic, with the time's own
-- values over the model's. The orders go through the checks of an order's save
-- (dbo.recusas_coleta): a time the save refuses (a payer in default without release, a time not
-- after 05:00) creates nothing and is named in `recusadas`, one line each. The day is recorded
-- for the group in the same transaction: a second generation of the day, also one started at
-- the same moment by another clerk, is refused and creates nothing. Answers the orders created.
-- Runs as the owner to write the order log and the day's record, which the program's role may
-- not; both name the session's user.
create function dbo.stored_incluir_coleta_automatica(ae_cod_grupoempresa integer, ae_sig_grupoempresa varchar(3),
                                                     data timestamp, out quantidade integer, out recusadas text)
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  dia constant date := data::date;
  emissao constant timestamp := data::date + time '05:00';
  carimbo constant varchar(10) := dbo.usuario_carimbo(null);
  usuario_log constant varchar(10) := left(dbo.getusuariosessao(), 10);
  primeiro integer;
begin
  perform dbo.exige_usuario();
  insert into dbo.coleta_automatica_geracao (cod_grupoempresa, data, quantidade, usuario)
  values (ae_cod_grupoempresa, dia, 0, usuario_log)
  on conflict do nothing;
  if not found then
    raise exception 'A Coleta Automática do dia % já foi criada.', to_char(dia, 'DD/MM/YYYY');
  end if;
  primeiro := dbo.proximo_numero_coleta(ae_cod_grupoempresa);

  with horario as materialized (
    select (row_number() over (order by h.horario, m.cod_cnpj_cpf))::integer as ordem, m.cod_cnpj_cpf as remetente,
           h.pagador, nullif(btrim(h.cod_cnpj_cpf_pagador), '') as cnpj_pagador, m.tipo_tabela, m.avista,
           coalesce(nullif(btrim(h.conteudo), ''), m.conteudo) as conteudo,
           coalesce(nullif(btrim(h.embalagem), ''), m.embalagem) as embalagem, m.contato, m.volume_total, m.peso_total,
           coalesce(nullif(btrim(h.observacao), ''), m.observacao) as observacao, h.observacao_nd,
           coalesce(h.emergencia, m.emergencia) as emergencia, m.sig_competencia_coleta, dia + h.horario as para_coleta,
           h.local_coleta, h.local_coleta_endereco_log, h.local_coleta_endereco, h.local_coleta_endereco_nr,
           h.local_coleta_endereco_compl, h.local_coleta_bairro, h.local_coleta_cod_cidade, h.local_coleta_cep,
           h.local_coleta_fone, h.local_coleta_cod_cnpj_cpf, h.id_modal
      from dbo.coleta_auto_modelo m
      join dbo.coleta_auto_semana s on s.cod_cnpj_cpf = m.cod_cnpj_cpf and s.sequencia = extract(dow from dia)::integer
      join dbo.coleta_auto_horario h on h.cod_cnpj_cpf = s.cod_cnpj_cpf and h.semana_por = s.semana_por
     where m.cod_grupoempresa = ae_cod_grupoempresa and m.ativo = 'S' and s.ativo = 'S' and h.ativo = 'S'),
  pedido as materialized (
    select h.*, case when h.pagador = 'F' then h.cnpj_pagador end as destinatario,
           case when h.pagador = 'T' then h.cnpj_pagador end as terceiro
      from horario h),
  recusa as materialized (
    select r.ordem, r.motivo
      from dbo.recusas_coleta((select array_agg(row(p.ordem, 'L', emissao, p.para_coleta,
                                                    dbo.pagante_coleta(p.pagador, p.remetente, p.destinatario, p.terceiro),
                                                    null)::dbo.coleta_a_verificar)
                                 from pedido p)) r),
  desfecho as materialized (
    select p.*, r.motivo,
           case when r.motivo is null
                then (primeiro - 1 + count(*) filter (where r.motivo is null) over (order by p.ordem))::integer
           end as numero_coleta
      from pedido p left join recusa r on r.ordem = p.ordem),
  gravada as (
    insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, cod_cnpj_cpf_remetente, pagador, tipo_tabela,
                            avista, data_hora_emissao, data_hora_para_coleta, conteudo, embalagem, contato, dest_informado,
                            cod_cnpj_cpf_destinatario, cod_cnpj_cpf_terceiro, volume_total, peso_total, status, observacao,
                            observacao_nd, usuario, emergencia, envio, endereco_log, endereco, endereco_nr, endereco_compl,
                            bairro, estado, cidade, cep, solicitante, tp_prod_perigoso, local_coleta,
                            local_coleta_endereco_log, local_coleta_endereco, local_coleta_endereco_nr,
                            local_coleta_endereco_compl, local_coleta_bairro, local_coleta_cod_cidade, local_coleta_cep,
                            local_coleta_fone, local_coleta_cod_cnpj_cpf, id_modal, sig_competencia_coleta,
                            coleta_automatica, status_transacao)
    select ae_cod_grupoempresa, d.numero_coleta, ae_sig_grupoempresa, d.remetente, d.pagador, d.tipo_tabela,
           d.avista, emissao, d.para_coleta, d.conteudo, d.embalagem, d.contato, 'S',
           d.destinatario, d.terceiro, d.volume_total, d.peso_total, 'L', d.observacao,
           d.observacao_nd, carimbo, d.emergencia, 'N', r.endereco_log, r.endereco, r.endereco_nr, r.endereco_compl,
           r.bairro, ci.sig_estado, ci.descricao, r.cep, d.contato, false, d.local_coleta,
           d.local_coleta_endereco_log, d.local_coleta_endereco, d.local_coleta_endereco_nr,
           d.local_coleta_endereco_compl, d.local_coleta_bairro, d.local_coleta_cod_cidade, d.local_coleta_cep,
           d.local_coleta_fone, d.local_coleta_cod_cnpj_cpf, d.id_modal, d.sig_competencia_coleta,
           true, 'OK'
      from desfecho d
      join dbo.cliente r on r.codigo_cnpj_cpf = d.remetente
      left join dbo.cidade ci on ci.codigo = r.cod_cidade
     where d.numero_coleta is not null
    returning numero_coleta, cod_cnpj_cpf_remetente, pagador, data_hora_para_coleta, observacao),
  historico as (
    insert into dbo.coleta_log (cod_grupoempresa, numero_coleta, usuario, acao, status, pagador, cod_cnpj_cpf_remetente,
                                data_hora_para_coleta, observacao, autorizado_por)
    select ae_cod_grupoempresa, g.numero_coleta, usuario_log, 'I', 'L', g.pagador, g.cod_cnpj_cpf_remetente,
           g.data_hora_para_coleta, g.observacao, null
      from gravada g
    returning 1)
  select (select count(*) from historico)::integer,
         string_agg(format('%s - %s %s: %s', d.remetente, coalesce(c.nome, ''), to_char(d.para_coleta, 'HH24:MI'), d.motivo),
                    E'\n' order by d.ordem) filter (where d.motivo is not null)
    into quantidade, recusadas
    from desfecho d left join dbo.cliente c on c.codigo_cnpj_cpf = d.remetente;

  update dbo.coleta_automatica_geracao g set quantidade = stored_incluir_coleta_automatica.quantidade
   where g.cod_grupoempresa = ae_cod_grupoempresa and g.data = dia;
end;
$$;
