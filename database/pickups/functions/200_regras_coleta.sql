-- What the pick-up screen asks of the database beside the record procedures: repeated orders,
-- required documents, competence siglas, the kilometres flag, the document lock, the
-- complementary order and the sender's details.

-- Open orders ("L" or "X") that a new one would repeat: same sender, recipient, payer letter and
-- third party, same pick-up city and the same day of pick-up.
create function dbo.stored_fk_coleta_consolidada(cod_cnpj_cpf_remetente varchar(14), cod_cnpj_cpf_destinatario varchar(14),
                                                 pagador varchar(1), cod_cnpj_cpf_terceiro varchar(14),
                                                 local_coleta_cod_cidade integer, data_hora_para_coleta timestamp)
returns table (cod_grupoempresa integer, numero_coleta integer, solicitante varchar(30), contato varchar(30),
               data_hora_emissao timestamp, usuario varchar(10))
language sql stable as $$
  select c.cod_grupoempresa, c.numero_coleta, c.solicitante, c.contato, c.data_hora_emissao, c.usuario
    from dbo.coleta c
   where c.cod_cnpj_cpf_remetente = btrim($1)
     and c.data_hora_para_coleta >= $6::date and c.data_hora_para_coleta < $6::date + 1
     and c.status in ('L', 'X')
     and c.cod_cnpj_cpf_destinatario is not distinct from nullif(btrim($2), '')
     and c.pagador is not distinct from $3
     and c.cod_cnpj_cpf_terceiro is not distinct from nullif(btrim($4), '')
     and c.local_coleta_cod_cidade is not distinct from $5
   order by c.cod_grupoempresa, c.numero_coleta
$$;

-- The documents the payer requires of a pick-up order (tpcoleta 1) or a dispatch note (tpnd 1),
-- one row per document type: its requirements for every service (0) or for the given one, by
-- their rule (1 always holds here, the payer asks; 2 when it is the sender too, 5 the
-- recipient), and, where a requirement names senders, only for one of them.
create function dbo.getclientecomprovante(cnpj varchar, servico integer, tpnd integer, tpcoleta integer, rem varchar,
                                          dest varchar, id_modal integer, emergencia varchar)
returns table (id_docto integer, desc_docto varchar(50))
language sql stable as $$
  select d.id_docto, d.desc_docto
    from dbo.cliente_comprovantes c
    join dbo.docto_diversos d on d.id_docto = c.id_docto
   where c.codigo_cnpj_cpf = btrim(cnpj)
     and c.id_servico in (0, coalesce(servico, 0))
     and ((tpcoleta = 1 and c.tp_coleta) or (tpnd = 1 and c.tp_nd))
     and (c.id_regra in (0, 1) or (c.id_regra = 2 and btrim(cnpj) = btrim(rem))
          or (c.id_regra = 5 and btrim(cnpj) = btrim(dest)))
     and (not exists (select 1 from dbo.cliente_comprovantes_remetente r
                       where r.codigo_cnpj_cpf = c.codigo_cnpj_cpf and r.id_docto = c.id_docto
                         and r.id_servico = c.id_servico)
          or exists (select 1 from dbo.cliente_comprovantes_remetente r
                      where r.codigo_cnpj_cpf = c.codigo_cnpj_cpf and r.id_docto = c.id_docto
                        and r.id_servico = c.id_servico and r.codigo_cnpj_cpf_remetente = btrim(rem)))
   group by d.id_docto, d.desc_docto
   order by d.id_docto
$$;

-- The airport siglas that may answer for an order: the airport of the pick-up city (the sender's
-- city when none is given), then the siglas its competence rules name; the order's own stored
-- sigla is offered too when it is none of those.
create function dbo.getsigcompetenciacoleta(cod_grupoempresa integer, numero_coleta integer, cod_cidade_coleta integer,
                                            cnpj_remetente varchar)
returns table (sigla varchar(3))
language sql stable as $$
  with cidade as (
    select coalesce($3, (select cl.cod_cidade from dbo.cliente cl where cl.codigo_cnpj_cpf = btrim($4))) as codigo
  ), principal as (
    select ci.sig_siglaaerea as sigla from dbo.cidade ci join cidade on ci.codigo = cidade.codigo
     where ci.sig_siglaaerea is not null
  ), lista as (
    select p.sigla, 0 as ordem from principal p
    union
    select e.sig_competencia, 1 from dbo.siglaaerea_excecao_competencia e join principal p on p.sigla = e.sigla
    union
    select c.sig_competencia_coleta, 2 from dbo.coleta c
     where c.cod_grupoempresa = $1 and c.numero_coleta = $2 and c.sig_competencia_coleta is not null
  )
  select l.sigla::varchar(3) from lista l
   group by l.sigla
   order by min(l.ordem), l.sigla
$$;

-- The airport sigla of a destination city: its own airport; a city without one answers null.
create function dbo.getsiglacompetenciaext(cid integer, modal integer, cnpj varchar, via varchar)
returns varchar(3)
language sql stable as $$
  select ci.sig_siglaaerea::varchar(3) from dbo.cidade ci where ci.codigo = cid
$$;

-- Whether a kind of operation asks the kilometres run.
create function dbo.getmodalexigekm(id_modal integer, cnpj varchar, out tp_exigekm boolean)
language sql stable as $$
  select coalesce((select m.tp_exigekm from dbo.operacao_modal m where m.id_modal = $1), false)
$$;

-- Refuses changing the documents of an order once a dispatch note names the order.
create function dbo.stored_verifica_coleta_com_nds_docto_diversos(cod_grupoempresa integer, numero_coleta integer,
                                                                  out ret_msg varchar(255))
language plpgsql stable as $$
declare
  nota integer;
begin
  ret_msg := '';
  select nd.numero_nd into nota from dbo.nota_despacho nd
   where nd.cod_grupoempresa_coleta = stored_verifica_coleta_com_nds_docto_diversos.cod_grupoempresa
     and nd.cod_coleta = stored_verifica_coleta_com_nds_docto_diversos.numero_coleta
     and coalesce(nd.status, '') <> 'C'
   limit 1;
  if nota is not null then
    ret_msg := 'Coleta já possui ND emitida (' || nota || '). Os documentos não podem ser alterados.';
  end if;
end;
$$;

-- The complementary order of an order generated from an automatic model: a copy of it, open,
-- without rows, marked tp_complementar and naming the order it complements. Answers the new
-- number, or why it was refused.
create function dbo.stored_gera_coleta_complementar(grp integer, col integer, out ret_colcpl integer, out ret_msg varchar(255))
language plpgsql as $$
declare
  origem dbo.coleta;
begin
  ret_msg := '';
  select * into origem from dbo.coleta c where c.cod_grupoempresa = grp and c.numero_coleta = col;
  if not found then
    ret_msg := 'Coleta não Cadastrada.';
    return;
  end if;
  if not origem.coleta_automatica then
    ret_msg := 'Somente coletas automáticas geram coleta complementar.';
    return;
  end if;
  perform pg_advisory_xact_lock(hashtext('coleta'), grp);
  select coalesce(max(c.numero_coleta), 0) + 1 into ret_colcpl from dbo.coleta c where c.cod_grupoempresa = grp;
  origem.numero_coleta := ret_colcpl;
  origem.status := 'L';
  origem.tp_complementar := true;
  origem.cod_grupoempresa_original := grp;
  origem.numero_coleta_original := col;
  origem.coleta_automatica := false;
  origem.impressa := 'N';
  origem.data_hora_realizada := null;
  origem.dt_inclusao := localtimestamp;
  origem.usuario := left(dbo.getusuariosessao(), 10);
  origem.usua_alteracao := null;
  origem.dt_alteracao := null;
  origem.status_transacao := 'OK';
  origem.numero_seq_rol := null;
  origem.cod_grp_emp_rol := null;
  origem.numero_seq_rol_item := null;
  insert into dbo.coleta select origem.*;
end;
$$;

-- A client by tax id with its name, address, city and first phone; the PAB's address when one
-- of the client's points is given.
create function dbo.stored_fk_cliente_detalhes(cnpj_cpf varchar(14), id_pab integer, out retorna varchar(3),
                                               out retnome varchar(60), out retendereco varchar(60),
                                               out retcidade varchar(50), out retfone1 varchar(20))
language plpgsql stable as $$
begin
  select 'SIM', c.nome, coalesce(p.endereco, c.endereco), ci.descricao, coalesce(p.fone1, c.fone1)
    into retorna, retnome, retendereco, retcidade, retfone1
    from dbo.cliente c
    left join dbo.cliente_pab p on p.id_seq = stored_fk_cliente_detalhes.id_pab and p.cod_cnpj_cpf = c.codigo_cnpj_cpf
    left join dbo.cidade ci on ci.codigo = coalesce(p.cod_cidade, c.cod_cidade)
   where c.codigo_cnpj_cpf = btrim(cnpj_cpf);
  if not found then
    retorna := 'NÃO';
  end if;
end;
$$;
