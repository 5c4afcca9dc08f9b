-- The history of a dispatch note shown on its screen, and the debt check of its payer.

-- "NÃO" when the client has a pending invoice overdue (due before today) with a value to
-- receive, else "SIM". `iscoleta` marks a call from the pick-up order screen; the answer is the
-- same.
create function dbo.stored_fk_cliente_devedor(cnpj_cpf varchar(14), iscoleta boolean default false,
                                              out retorna varchar(3))
language plpgsql stable as $$
begin
  if exists (select 1
               from dbo.fatura f
              where f.cod_cnpj_cpf = btrim(stored_fk_cliente_devedor.cnpj_cpf)
                and f.status_pcbi = 'P'
                and f.data_vencimento < current_date
                and f.tot_liquido > 0) then
    retorna := 'NÃO';
  else
    retorna := 'SIM';
  end if;
end
$$;

-- Change log of an ND, oldest first.
create function dbo.getnotadespachoalteracoesext(cod_grupoempresa integer, num_nd integer)
returns table (usuario varchar(10), data_hora timestamp, observacao varchar(1000), valor_deleted numeric(19,4),
               valor_update numeric(19,4), campos_alterados varchar(1000))
language sql stable as $$
  select a.usuario, a.data_hora, a.observacao, a.valor_deleted, a.valor_update, a.campos_alterados
    from dbo.nota_despacho_alteracoes a
   where a.cod_grupoempresa = getnotadespachoalteracoesext.cod_grupoempresa
     and a.numero_nd = getnotadespachoalteracoesext.num_nd
   order by a.data_hora, a.id
$$;

-- Invoice log of an ND, oldest first.
create function dbo.getfaturaitemhistoricond(cod_grupoempresa integer, num_nd integer)
returns table (usuario varchar(10), dt_hora timestamp, numero_fat integer, acao varchar(1))
language sql stable as $$
  select f.usuario, f.dt_hora, f.numero_fat, f.acao
    from dbo.fatura_item_historico f
   where f.cod_grupoempresa = getfaturaitemhistoricond.cod_grupoempresa
     and f.numero_nd = getfaturaitemhistoricond.num_nd
   order by f.dt_hora, f.id
$$;

-- Log of the transport documents of an ND, by action time: the document's number with its
-- company group's sigla ("SAO-1234"), its kind, the action in words and `nr_doc`, the logged
-- number up to its first hyphen.
create function dbo.getlogdoctofiscalnd(numero_nd integer, cod_grupoempresa integer)
returns table (seq bigint, data_acao timestamp, usuario varchar(10), num_doc text, sigla_docto varchar,
               desc_docto varchar, acao text, cd_chaveacesso varchar(44), cod_grupoempresa integer,
               numero_nd integer, nr_doc text)
language sql stable as $$
  select l.seq, l.data_acao, l.usuario,
         concat_ws('-', g.sigla, l.num_doc),
         d.sigla_docto, d.desc_docto,
         case l.acao when 'I' then 'Incluir' when 'A' then 'Alterar' when 'E' then 'Excluir/Cancelar' end,
         l.cd_chaveacesso, l.cod_grupoempresa, l.numero_nd,
         split_part(l.num_doc, '-', 1)
    from dbo.nota_despacho_doctofiscal_log l
    left join dbo.docto_diversos d on d.id_docto = l.id_docto
    left join dbo.grupoempresa g on g.codigo = l.cod_grupoempresa_doc
   where l.numero_nd = getlogdoctofiscalnd.numero_nd
     and l.cod_grupoempresa = getlogdoctofiscalnd.cod_grupoempresa
   order by l.data_acao, l.seq
$$;

-- "Sim", "Não" or nothing for a flag.
create function dbo.sim_nao_nd(flag boolean)
returns varchar(3)
language sql immutable as $$
  select case flag when true then 'Sim' when false then 'Não' end
$$;

-- The redispatch legs of an ND: one row with the three legs (none when the pricing logged
-- none); the freight-agreement flags in words ("Sim"/"Não").
create function dbo.stored_log_redespacho_nd(cod_grupoempresa integer, numero_nd integer)
returns table (servico_coleta varchar(255), exige_confrete_coleta varchar(3), log_sigla_aerea_coleta varchar(3),
               modal_coleta varchar(50), transportadoras_coleta varchar(255),
               servico_transferencia varchar(255), exige_confrete_transferencia varchar(3),
               log_sigla_aerea_transferencia varchar(3), modal_transferencia varchar(50),
               transportadoras_transferencia varchar(255),
               servico_entrega varchar(255), exige_confrete_entrega varchar(3), log_sigla_aerea_entrega varchar(3),
               modal_entrega varchar(50), transportadoras_entrega varchar(255))
language sql stable as $$
  select r.servico_coleta, dbo.sim_nao_nd(r.exige_confrete_coleta), r.log_sigla_aerea_coleta, r.modal_coleta,
         r.transportadoras_coleta,
         r.servico_transferencia, dbo.sim_nao_nd(r.exige_confrete_transferencia), r.log_sigla_aerea_transferencia,
         r.modal_transferencia, r.transportadoras_transferencia,
         r.servico_entrega, dbo.sim_nao_nd(r.exige_confrete_entrega), r.log_sigla_aerea_entrega, r.modal_entrega,
         r.transportadoras_entrega
    from dbo.nota_despacho_log_redespacho r
   where r.cod_grupoempresa = stored_log_redespacho_nd.cod_grupoempresa
     and r.numero_nd = stored_log_redespacho_nd.numero_nd
$$;

-- What is still missing for a dispatch note, one row per pending item (`id` names the kind, so
-- the same item keeps its id): the save left unfinished, the payments of a note paid at issue,
-- the vehicle classes its surcharge set requires, the documents its parties require for a note
-- and not yet received, the linked pick-up not yet carried out, a pre-issued note still without
-- freight, and the transport document not yet issued. A cancelled note has nothing pending.
-- PL/pgSQL: the pick-up and the documents' tables are made by later areas of the build.
create function dbo.stored_nota_despacho_pendencias(cod_grupoempresa integer, numero_nd integer)
returns table (id integer, pendencia varchar(255))
language plpgsql stable as $$
declare
  nota dbo.nota_despacho;
  sigla varchar;
  status_coleta varchar;
begin
  select * into nota from dbo.nota_despacho nd
   where nd.cod_grupoempresa = stored_nota_despacho_pendencias.cod_grupoempresa
     and nd.numero_nd = stored_nota_despacho_pendencias.numero_nd;
  if not found or nota.status = 'C' then
    return;
  end if;
  if nota.status_transacao = 'ERRO' then
    return query select 1, 'Gravação incompleta: os itens da ND não foram todos gravados.'::varchar(255);
  end if;
  if nota.status_carga = 'V'
     and not exists (select 1 from dbo.nota_despacho_pgto p
                      where p.cod_grupoempresa = nota.cod_grupoempresa and p.numero_nd = nota.numero_nd) then
    return query select 2, 'Pagamentos não informados.'::varchar(255);
  end if;
  if nota.sig_grupogeneralidade is not null and nota.mod_generalidade is not null
     and dbo.exigeveiculoclassificacao(nota.sig_grupogeneralidade, nota.mod_generalidade, nota.data_emissao)
     and not exists (select 1 from dbo.nota_despacho_veiculo_classificacao v
                      where v.cod_grupoempresa = nota.cod_grupoempresa and v.numero_nd = nota.numero_nd) then
    return query select 3, 'Classificação de veículo não informada.'::varchar(255);
  end if;
  select g.sigla into sigla from dbo.grupoempresa g where g.codigo = nota.cod_grupoempresa;
  return query
  select 4, left('Documento exigido pelo cliente não recebido: ' || d.desc_docto, 255)::varchar(255)
    from dbo.docto_diversos d
   where exists (select 1 from dbo.cliente_comprovantes cc
                  where cc.id_docto = d.id_docto and cc.tp_nd
                    and cc.codigo_cnpj_cpf in (btrim(nota.rem_cod_cnpj_cpf), btrim(nota.dest_cod_cnpj_cpf),
                                            btrim(nota.ter_cod_cnpj_cpf)))
     and not exists (select 1 from dbo.docto_diversos_item i
                      where i.tp_doc = 'E' and upper(btrim(i.sig_grupo_emp)) = upper(sigla)
                        and i.num_doc = nota.numero_nd::varchar and i.id_docto = d.id_docto)
   order by d.desc_docto;
  if nota.cod_coleta is not null then
    select c.status into status_coleta from dbo.coleta c
     where c.cod_grupoempresa = nota.cod_grupoempresa_coleta and c.numero_coleta = nota.cod_coleta;
    if found and status_coleta not in ('E', 'C') then
      return query select 5, format('Coleta %s-%s vinculada ainda não realizada.', nota.cod_grupoempresa_coleta,
                                    nota.cod_coleta)::varchar(255);
    end if;
  end if;
  if nota.preemissao = 'S' and coalesce(nota.valor_tot_frete_nd, 0) = 0 then
    return query select 6, 'ND pré-emitida sem valor de frete.'::varchar(255);
  end if;
  if nota.ext_cod_ctrc is null and nullif(btrim(nota.ext_cod_house), '') is null then
    return query select 7, 'Documento de transporte (CT-e) não emitido.'::varchar(255);
  end if;
end;
$$;

-- Why the redispatch charge of a stored dispatch note is compulsory or not: for the note's route
-- (the pick-up place's city, else the sender's; the delivery place's city, else the recipient's)
-- and its paying client, the redispatch answer ("Sim"/"Não") and the rule that gave it, as the
-- calculation decides it (dbo.regra_redespacho_nd). No row for a note that does not exist.
create function dbo.getlogredespachoobrigatorio(cod_grupoempresa integer, numero_nd integer)
returns table (cidade_origem varchar(50), cidade_destino varchar(50), cnpj_pagador varchar(14),
               regra varchar(80), redespacho varchar(3))
language sql stable as $$
  select coalesce(co.descricao, n.rem_cidade)::varchar(50), coalesce(cd.descricao, n.dest_cidade)::varchar(50),
         p.cnpj::varchar(14), r.regra, dbo.sim_nao_nd(r.redespacho = 'S')
    from dbo.nota_despacho n
    cross join lateral (select case n.cif_fob when 'F' then n.dest_cod_cnpj_cpf when 'T' then n.ter_cod_cnpj_cpf
                                              else n.rem_cod_cnpj_cpf end as cnpj) p
    cross join lateral (select coalesce(n.local_coleta_cod_cidade, dbo.getcidade(n.rem_cidade, n.rem_estado)) as origem,
                               coalesce(n.local_entrega_cod_cidade, dbo.getcidade(n.dest_cidade, n.dest_estado)) as destino) c
    left join dbo.cidade co on co.codigo = c.origem
    left join dbo.cidade cd on cd.codigo = c.destino
    cross join lateral dbo.regra_redespacho_nd(c.destino, p.cnpj, c.origem, n.status_carga,
                                               n.num_grupo_origem, n.num_nd_origem) r
   where n.cod_grupoempresa = getlogredespachoobrigatorio.cod_grupoempresa
     and n.numero_nd = getlogredespachoobrigatorio.numero_nd
$$;

-- The address (its start, to which the screen adds the session and the note) of the page of a
-- client's particular instructions for a dispatch note: that of the payer, else the sender's,
-- else the recipient's, as their client registers give it; null when none has one.
create function dbo.getespecificacliente(pagador varchar(14), rem varchar(14), dest varchar(14))
returns varchar(255)
language sql stable as $$
  select nullif(btrim(c.especifica_cliente), '')
    from (values (1, btrim(pagador)), (2, btrim(rem)), (3, btrim(dest))) p (ordem, cnpj)
    join dbo.cliente c on c.codigo_cnpj_cpf = p.cnpj
   where nullif(btrim(c.especifica_cliente), '') is not null
   order by p.ordem
   limit 1
$$;

-- The id under which the various documents of a dispatch note are catalogued (its first item,
-- docto_diversos_item "E" rows keyed by the group's sigla and the note's number); 0 when the note
-- has none. PL/pgSQL: the documents' table is made by a later area of the build.
create function dbo.getdoctodiversosidgedbynd(grp integer, nd integer)
returns bigint
language plpgsql stable as $$
declare
  id_item bigint;
begin
  select i.id into id_item
    from dbo.docto_diversos_item i
    join dbo.grupoempresa g on upper(g.sigla) = upper(btrim(i.sig_grupo_emp))
   where i.tp_doc = 'E' and g.codigo = grp and i.num_doc = nd::varchar
   order by i.id
   limit 1;
  return coalesce(id_item, 0);
end;
$$;
