-- The warehouse check-in of a pick-up's NF-e: the pick-up, its manifest and totals, the NF
-- list, the contents offered, and the save of one NF, which counts its volumes, links it to its
-- dispatch note and queues a label per volume counted anew.

-- The pick-up by group and number (the other filters of the callers' signature are not used
-- by the check-in and are ignored when null).
create function dbo.getcoleta(grupo integer, coleta integer, cnpj_cpf varchar(14), data_hora_para_coleta timestamp,
                              diversos varchar(20), status varchar(1))
returns table (cod_grupoempresa integer, numero_coleta integer, nomeclie varchar(100), situacao varchar(40),
               cod_grp_emp_rol integer, numero_seq_rol integer)
language sql stable as $$
  select c.cod_grupoempresa, c.numero_coleta, cl.nome, coalesce(s.texto, c.status)::varchar(40),
         c.cod_grp_emp_rol, c.numero_seq_rol
    from dbo.coleta c
    left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente
    left join dbo.codstatus s on s.codigo = c.status
   where c.cod_grupoempresa = $1 and c.numero_coleta = $2
     and ($3 is null or c.cod_cnpj_cpf_remetente = $3)
     and ($6 is null or c.status = $6)
$$;

-- The load manifest by origin group and number (the arguments are named apart from the columns
-- they filter, which the result carries under their own names).
create function dbo.getromaneio(grp_emp_origem integer, seq integer, cpf_motorista varchar(11),
                                placa varchar(7), status varchar(1), tipo_doc varchar(1), num_doc varchar(20))
returns table (cod_grp_emp_origem integer, numero_seq integer, ds_motorista varchar(40), dt_retorno timestamp,
               ds_status varchar(20))
language plpgsql stable as $$
begin
  return query
  select r.cod_grp_emp_origem, r.numero_seq, m.nome, r.dt_chegada,
         (case r.status when 'L' then 'ABERTO' when 'E' then 'ENCERRADO' when 'C' then 'CANCELADO'
                        else r.status end)::varchar(20)
    from dbo.romaneio r
    left join dbo.motorista m on m.cpf = r.cpf_motorista
   where r.cod_grp_emp_origem = grp_emp_origem and r.numero_seq = seq
     and (getromaneio.status is null or r.status = getromaneio.status);
end $$;

-- The volumes of the manifest's pick-ups: of their dispatch notes, counted at the check-in, and
-- the difference.
create function dbo.stored_relatorio_recebimento_coleta_retirada_awb_resumo(cod_grupoempresa integer, numero_rol integer)
returns table ("Qtd.Vol ND" bigint, "Tot Picking" bigint, "Dif" bigint)
language sql stable as $$
  with coletas as (select c.cod_grupoempresa, c.numero_coleta from dbo.coleta c
                    where c.cod_grp_emp_rol = $1 and c.numero_seq_rol = $2),
  nd as (select coalesce(sum(n.quant_tot_volume), 0)::bigint as vol
           from dbo.nota_despacho n join coletas c on c.cod_grupoempresa = n.cod_grupoempresa_coleta
                                                 and c.numero_coleta = n.cod_coleta
          where coalesce(n.status, '') <> 'C'),
  conf as (select coalesce(sum(d.qt_vol), 0)::bigint as vol
             from dbo.coleta_danfe d join coletas c using (cod_grupoempresa, numero_coleta))
  select nd.vol, conf.vol, nd.vol - conf.vol from nd, conf
$$;

-- The contents the pick-up's sender ships (dangerous or not when `tpprodutoperigoso` is given).
create function dbo.getconteudocoleta(grp integer, col integer, tpprodutoperigoso varchar(1) default null)
returns table (id_conteudo integer, ds_conteudo varchar(20))
language sql stable as $$
  select t.id_conteudo, t.ds_conteudo
    from dbo.coleta c
    join dbo.cliente_conteudo cc on cc.cod_cnpj_cpf = c.cod_cnpj_cpf_remetente
    join dbo.conteudo t on t.id_conteudo = cc.id_conteudo and not t.tp_inativo
   where c.cod_grupoempresa = $1 and c.numero_coleta = $2
     and ($3 is null or t.tp_produto_perigoso = ($3 = '1'))
   order by t.ds_conteudo
$$;

-- The NF number of an NF-e access key: the nine digits from position 26, without leading zeros.
create function dbo.numero_nf_chave(chave varchar)
returns varchar
language sql immutable as $$
  select coalesce(nullif(ltrim(substr($1, 26, 9), '0'), ''), '0')
$$;

-- Brings the pick-up's NF-e into its check-in: the keys of its NF documents and the NF-e
-- received from its sender around its date that no pick-up holds yet.
create function dbo.carrega_coleta_danfe(grp integer, col integer)
returns void
language plpgsql as $$
declare
  c dbo.coleta;
  sigla varchar(3);
  dia date;
begin
  select * into c from dbo.coleta x where x.cod_grupoempresa = grp and x.numero_coleta = col;
  if not found then
    return;
  end if;
  select g.sigla into sigla from dbo.grupoempresa g where g.codigo = grp;
  insert into dbo.coleta_danfe (cod_grupoempresa, numero_coleta, cd_chaveacesso, nr_nf)
  select grp, col, i.num_docto_div, dbo.numero_nf_chave(i.num_docto_div)
    from dbo.docto_diversos_item i
   where i.tp_doc = 'C' and i.sig_grupo_emp = sigla and i.num_doc = col::text
     and i.num_docto_div ~ '^[0-9]{44}$'
     and not exists (select 1 from dbo.coleta_danfe d where d.cd_chaveacesso = i.num_docto_div)
  on conflict do nothing;
  dia := coalesce(c.data_hora_para_coleta, c.dt_inclusao)::date;
  insert into dbo.coleta_danfe (cod_grupoempresa, numero_coleta, cd_chaveacesso, nr_nf)
  select grp, col, p.cd_danfe, dbo.numero_nf_chave(p.cd_danfe)
    from nfe.tbdimportanfe_participante p
    join nfe.tbdimportanfe n on n.cd_danfe = p.cd_danfe
   where p.cnpj = c.cod_cnpj_cpf_remetente and p.tipo = 'E'
     and (n.dt_emissao is null or n.dt_emissao between dia - 30 and dia + 1)
     and not exists (select 1 from dbo.coleta_danfe d where d.cd_chaveacesso = p.cd_danfe)
  on conflict do nothing;
end $$;

-- The NF list of the check-in, one row per NF-e of the pick-up (brought in first). With
-- `tp_pesquisa_servico` only the NFs whose ND has no service yet.
create function dbo.getcoletanfrecebida(grp integer, col integer, nf integer, tp_pesquisa_servico boolean)
returns table (
  seleciona boolean, status varchar(20), "Nr NF" varchar(9), "Chave de Acesso" varchar(44), "Grp ND" integer,
  "ND" integer, "ID Serv" integer, "Grp Tar" varchar(3), "Qtd NF ND" bigint, "Qtd Vol NF" integer,
  "QtdeConferida" bigint, "Conteúdo" varchar(40), "Prod.Perigoso" varchar(3), "Fator Cub." numeric(19,4),
  "ID.Volume" varchar(15), qt_pecas integer, "Cidade de Destino" varchar(50), "UF de Destino" varchar(2),
  "Local de Entrega" varchar(40), "TotalConferida" bigint, "TotalVols" bigint, alterado_classificador boolean,
  "Dt.Class." timestamp, "Resp.Class." varchar(10), "Resp.Leitura" varchar(10), "Dt.Leitura" timestamp,
  "QtdeConferidaND" bigint, "Chave de Acesso do CT-e" varchar(44), "Situação do CT-e" varchar(255),
  local_entrega varchar(40), local_entrega_endereco_log varchar(6), local_entrega_endereco varchar(40),
  local_entrega_endereco_nr varchar(6), local_entrega_endereco_compl varchar(20), local_entrega_bairro varchar(20),
  local_entrega_cidade varchar(50), local_entrega_uf varchar(2), local_entrega_cep varchar(8),
  local_entrega_fone varchar(20), local_entrega_cod_cidade integer, local_entrega_cod_cnpj_cpf varchar(14),
  local_entrega_insest varchar(18), tp_finalizada boolean, quant_tot_volume integer, ext_cod_ctrc integer,
  ext_cod_house varchar(20))
language plpgsql as $$
begin
  perform dbo.carrega_coleta_danfe(grp, col);
  -- Each total is read once for the whole pick-up (its NFs, their NDs, readings and CT-e), not
  -- row by row.
  return query
  with linhas as (select d.* from dbo.coleta_danfe d
                   where d.cod_grupoempresa = grp and d.numero_coleta = col
                     and (nf is null or d.nr_nf = nf::text)),
  nds as (select distinct l.cod_grupoempresa_nd as g, l.numero_nd as n from linhas l where l.numero_nd is not null),
  por_nd as (select o.cod_grupoempresa_nd as g, o.numero_nd as n, count(*) as nfs, sum(coalesce(o.qt_vol, 0))::bigint as vols
               from dbo.coleta_danfe o join nds on nds.g = o.cod_grupoempresa_nd and nds.n = o.numero_nd
              group by 1, 2),
  leituras as (select distinct on (v.cd_chaveacesso) v.cd_chaveacesso, v.resp_leitura, v.dt_leitura,
                      count(*) filter (where v.isvalid) over (partition by v.cd_chaveacesso) as validas
                 from dbo.volume_leitura v
                where v.cd_chaveacesso in (select l.cd_chaveacesso from linhas l)
                order by v.cd_chaveacesso, v.dt_leitura desc),
  ctes as (select distinct on (c.cod_grupoempresa, c.numero_nd) c.cod_grupoempresa as g, c.numero_nd as n,
                  c.cd_cte::varchar(44) as cd_cte,
                  (case c.status when 100 then 'Autorizado' when 101 then 'Cancelado'
                                 else 'Status ' || c.status end)::varchar(255) as situacao
             from dbo.cte c join nds on nds.g = c.cod_grupoempresa and nds.n = c.numero_nd
            where c.tp_cte <> 'D'
            order by c.cod_grupoempresa, c.numero_nd, c.dt_emissao desc, c.cd_cte desc),
  totais as (select sum(coalesce(l.qt_vol, 0))::bigint as conferida,
                    coalesce((select sum(x.qtde_volume) from nfe.tbdimportanfecub x
                               where x.cd_danfe in (select l2.cd_chaveacesso from linhas l2)), 0)::bigint as vols
               from linhas l)
  select false,
         (case when d.dt_class is null then 'PENDENTE' else 'CONFERIDA' end)::varchar(20),
         d.nr_nf, d.cd_chaveacesso, d.cod_grupoempresa_nd, d.numero_nd, coalesce(d.id_servico, n.ext_id_servico),
         n.sig_grupoaerea::varchar(3), pn.nfs, d.qt_vol, coalesce(lt.validas, 0)::bigint,
         d.conteudo, (case when d.tp_prod_perigoso then 'Sim' else 'Não' end)::varchar(3), d.vl_fator_cub,
         d.nr_doctovol, d.qt_pecas, n.dest_cidade, n.dest_estado, d.local_entrega, t.conferida, t.vols,
         d.alterado_classificador, d.dt_class, d.resp_class, lt.resp_leitura, lt.dt_leitura, pn.vols,
         ct.cd_cte, ct.situacao,
         d.local_entrega, d.local_entrega_endereco_log, d.local_entrega_endereco, d.local_entrega_endereco_nr,
         d.local_entrega_endereco_compl, d.local_entrega_bairro, ci.descricao::varchar(50), ci.sig_estado::varchar(2),
         d.local_entrega_cep, d.local_entrega_fone, d.local_entrega_cod_cidade, d.local_entrega_cod_cnpj_cpf,
         d.local_entrega_insest, d.tp_finalizada, n.quant_tot_volume, n.ext_cod_ctrc, n.ext_cod_house
    from linhas d
    cross join totais t
    left join dbo.nota_despacho n on n.cod_grupoempresa = d.cod_grupoempresa_nd and n.numero_nd = d.numero_nd
    left join por_nd pn on pn.g = d.cod_grupoempresa_nd and pn.n = d.numero_nd
    left join dbo.cidade ci on ci.codigo = d.local_entrega_cod_cidade
    left join leituras lt on lt.cd_chaveacesso = d.cd_chaveacesso
    left join ctes ct on ct.g = d.cod_grupoempresa_nd and ct.n = d.numero_nd
   where not coalesce(tp_pesquisa_servico, false) or coalesce(d.id_servico, n.ext_id_servico) is null
   order by d.nr_nf::bigint, d.cd_chaveacesso;
end $$;

-- The ND an NF of a pick-up goes to: the pick-up's ND that carries its key, else a pre-issued ND
-- of the pick-up for its recipient not yet converted, else a new pre-issued one (written through
-- the ND record function) with the sender of the pick-up and the recipient of the NF-e.
create function dbo.nd_da_coleta_danfe(grp integer, col integer, chave varchar(44), out grupo_nd integer, out numero integer)
language plpgsql as $$
declare
  c dbo.coleta;
  rem dbo.cliente;
  dest record;
  linha jsonb;
begin
  select n.cod_grupoempresa, n.numero_nd into grupo_nd, numero
    from dbo.nota_despacho_notafiscal f
    join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
   where f.cd_danfe = chave and n.cod_grupoempresa_coleta = grp and n.cod_coleta = col
     and coalesce(n.status, '') <> 'C'
   limit 1;
  if found then
    return;
  end if;
  select * into c from dbo.coleta x where x.cod_grupoempresa = grp and x.numero_coleta = col;
  select p.cnpj, p.nome, p.ie, p.endlog, p.endereco, p.endnr, p.endcompl, p.bairro, p.cidade, p.estado, p.cep, p.fone
    into dest
    from nfe.tbdimportanfe_participante p where p.cd_danfe = chave and p.tipo = 'D';
  select n.cod_grupoempresa, n.numero_nd into grupo_nd, numero
    from dbo.nota_despacho n
   where n.cod_grupoempresa_coleta = grp and n.cod_coleta = col and n.preemissao = 'S'
     and coalesce(n.status, '') <> 'C' and n.ext_cod_ctrc is null and n.ext_cod_house is null
     and n.dest_cod_cnpj_cpf is not distinct from coalesce(dest.cnpj, c.cod_cnpj_cpf_destinatario)
   order by n.numero_nd limit 1;
  if found then
    return;
  end if;
  select * into rem from dbo.cliente r where r.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente;
  linha := jsonb_build_object(
    'cod_grupoempresa', grp, 'preemissao', 'S',
    'cif_fob', case when c.pagador in ('C', 'F', 'T') then c.pagador else 'C' end,
    'cod_grupoempresa_coleta', grp, 'cod_coleta', col, 'conteudo', c.conteudo, 'embalagem', c.embalagem,
    'rem_cod_cnpj_cpf', c.cod_cnpj_cpf_remetente, 'rem_nome', rem.nome, 'rem_endereco_log', rem.endereco_log,
    'rem_endereco', rem.endereco, 'rem_endereco_nr', rem.endereco_nr, 'rem_endereco_compl', rem.endereco_compl,
    'rem_bairro', rem.bairro, 'rem_cep', rem.cep, 'rem_insest', rem.insc_est,
    'rem_cidade', (select ci.descricao from dbo.cidade ci where ci.codigo = rem.cod_cidade),
    'rem_estado', (select ci.sig_estado from dbo.cidade ci where ci.codigo = rem.cod_cidade),
    'dest_cod_cnpj_cpf', coalesce(dest.cnpj, c.cod_cnpj_cpf_destinatario),
    'dest_nome', coalesce(dest.nome, c.nome_destinatario), 'dest_siglaaerea', c.sig_dest_aerea,
    'dest_insest', dest.ie, 'dest_endereco_log', dest.endlog, 'dest_endereco', dest.endereco,
    'dest_endereco_nr', dest.endnr, 'dest_endereco_compl', dest.endcompl, 'dest_bairro', dest.bairro,
    'dest_cidade', dest.cidade, 'dest_estado', dest.estado, 'dest_cep', dest.cep, 'dest_fone', dest.fone,
    'quant_tot_volume', 0);
  select r.retornagrupo, r.retornanumero_nd into grupo_nd, numero from dbo.stored_iae_nota_despacho('I', linha) r;
  perform dbo.stored_iae_nota_despacho_transacao(grupo_nd, numero, 'OK');
end $$;

-- Saves the check-in of one NF-e of a pick-up. Refusals come back in ret_msg and write nothing:
-- a key not of the pick-up, a cancelled pick-up, negative volumes or pieces, a content the
-- sender does not ship. An accepted save writes the counts and values, the classifier and the
-- time (alterado_classificador once an NF already classified is changed), links the NF to its ND
-- (adding its NF row and declared volumes to a new one), finishes the pick-up when asked, and
-- queues a label for each volume counted beyond the ones counted before.
create function dbo.stored_coleta_danfe_recebida(
  grp integer, col integer, ca varchar(44), qtvol integer, conteudo varchar(40), tp_prod_perigoso boolean,
  vlfatorcub numeric(19,4), nr_doctovol varchar(15), local_entrega varchar(40), local_entrega_endereco_log varchar(6),
  local_entrega_endereco varchar(40), local_entrega_endereco_nr varchar(6), local_entrega_endereco_compl varchar(20),
  local_entrega_bairro varchar(20), local_entrega_cod_cidade integer, local_entrega_cep varchar(8),
  local_entrega_fone varchar(20), local_entrega_cod_cnpj_cpf varchar(14), local_entrega_insest varchar(18),
  inout ret_msg varchar(255), id_servico integer, tp_finalizar boolean, qt_pecas integer)
language plpgsql as $$
declare
  c dbo.coleta;
  antes dbo.coleta_danfe;
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
  nd record;
  total_nd integer;
  novos integer;
  declarados integer;
  ct text := nullif(btrim(conteudo), '');
begin
  ret_msg := '';
  select * into c from dbo.coleta x where x.cod_grupoempresa = grp and x.numero_coleta = col;
  if not found then
    ret_msg := 'Coleta ' || grp || '-' || col || ' não cadastrada.';
    return;
  end if;
  if c.status = 'C' then
    ret_msg := 'Coleta ' || grp || '-' || col || ' cancelada: a conferência não pode ser gravada.';
    return;
  end if;
  select * into antes from dbo.coleta_danfe d
   where d.cod_grupoempresa = grp and d.numero_coleta = col and d.cd_chaveacesso = btrim(ca)
     for update;
  if not found then
    ret_msg := 'A NF-e ' || coalesce(btrim(ca), '') || ' não pertence à coleta ' || grp || '-' || col || '.';
    return;
  end if;
  if coalesce(qtvol, 0) < 0 or coalesce(qt_pecas, 0) < 0 then
    ret_msg := 'A quantidade de volumes não pode ser negativa.';
    return;
  end if;
  if ct is not null and not exists (
       select 1 from dbo.cliente_conteudo cc join dbo.conteudo t on t.id_conteudo = cc.id_conteudo
        where cc.cod_cnpj_cpf = c.cod_cnpj_cpf_remetente and upper(t.ds_conteudo) = upper(ct)) then
    ret_msg := left('O conteúdo ' || ct || ' não está cadastrado para o cliente ' || c.cod_cnpj_cpf_remetente || '.', 255);
    return;
  end if;

  update dbo.coleta_danfe d
     set qt_vol = qtvol, qt_pecas = stored_coleta_danfe_recebida.qt_pecas, conteudo = ct,
         tp_prod_perigoso = coalesce(stored_coleta_danfe_recebida.tp_prod_perigoso, false),
         vl_fator_cub = vlfatorcub, nr_doctovol = nullif(btrim(stored_coleta_danfe_recebida.nr_doctovol), ''),
         id_servico = stored_coleta_danfe_recebida.id_servico,
         local_entrega = stored_coleta_danfe_recebida.local_entrega,
         local_entrega_endereco_log = stored_coleta_danfe_recebida.local_entrega_endereco_log,
         local_entrega_endereco = stored_coleta_danfe_recebida.local_entrega_endereco,
         local_entrega_endereco_nr = stored_coleta_danfe_recebida.local_entrega_endereco_nr,
         local_entrega_endereco_compl = stored_coleta_danfe_recebida.local_entrega_endereco_compl,
         local_entrega_bairro = stored_coleta_danfe_recebida.local_entrega_bairro,
         local_entrega_cod_cidade = nullif(stored_coleta_danfe_recebida.local_entrega_cod_cidade, 0),
         local_entrega_cep = stored_coleta_danfe_recebida.local_entrega_cep,
         local_entrega_fone = stored_coleta_danfe_recebida.local_entrega_fone,
         local_entrega_cod_cnpj_cpf = stored_coleta_danfe_recebida.local_entrega_cod_cnpj_cpf,
         local_entrega_insest = stored_coleta_danfe_recebida.local_entrega_insest,
         alterado_classificador = antes.alterado_classificador
                                  or (antes.dt_class is not null and (antes.qt_vol, antes.conteudo, antes.vl_fator_cub)
                                      is distinct from (qtvol, ct, vlfatorcub)),
         dt_class = localtimestamp(0), resp_class = usuario
   where d.cod_grupoempresa = grp and d.numero_coleta = col and d.cd_chaveacesso = antes.cd_chaveacesso;

  if antes.numero_nd is null then
    select * into nd from dbo.nd_da_coleta_danfe(grp, col, antes.cd_chaveacesso);
    update dbo.coleta_danfe d set cod_grupoempresa_nd = nd.grupo_nd, numero_nd = nd.numero
     where d.cod_grupoempresa = grp and d.numero_coleta = col and d.cd_chaveacesso = antes.cd_chaveacesso;
    if not exists (select 1 from dbo.nota_despacho_notafiscal f
                    where f.cod_grupoempresa = nd.grupo_nd and f.numero_nd = nd.numero and f.cd_danfe = antes.cd_chaveacesso) then
      perform dbo.stored_iae_nota_despacho_notafiscal('I', nd.grupo_nd, nd.numero, null, antes.nr_nf,
                (select n.dt_emissao from nfe.tbdimportanfe n where n.cd_danfe = antes.cd_chaveacesso),
                (select n.valor_nf from nfe.tbdimportanfe n where n.cd_danfe = antes.cd_chaveacesso),
                (select n.serie_nf from nfe.tbdimportanfe n where n.cd_danfe = antes.cd_chaveacesso),
                null, antes.nr_nf::integer, antes.cd_chaveacesso, null, null, qtvol,
                nullif(btrim(stored_coleta_danfe_recebida.nr_doctovol), ''));
      select coalesce(sum(x.qtde_volume), 0) into declarados from nfe.tbdimportanfecub x where x.cd_danfe = antes.cd_chaveacesso;
      update dbo.nota_despacho n
         set quant_tot_volume = coalesce(n.quant_tot_volume, 0) + declarados,
             qt_tot_nota_fiscal = (select count(*) from dbo.nota_despacho_notafiscal f
                                    where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd),
             valor_tot_nota_fiscal = (select coalesce(sum(f.valor_notafiscal), 0) from dbo.nota_despacho_notafiscal f
                                       where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd)
       where n.cod_grupoempresa = nd.grupo_nd and n.numero_nd = nd.numero;
    end if;
  else
    select antes.cod_grupoempresa_nd as grupo_nd, antes.numero_nd as numero into nd;
  end if;

  if coalesce(tp_finalizar, false) then
    update dbo.coleta_danfe d set tp_finalizada = true where d.cod_grupoempresa = grp and d.numero_coleta = col;
    update dbo.coleta x set status = 'E' where x.cod_grupoempresa = grp and x.numero_coleta = col and x.status in ('L', 'X');
  end if;

  novos := coalesce(qtvol, 0) - coalesce(antes.qt_vol, 0);
  if novos > 0 then
    select coalesce(sum(coalesce(d.qt_vol, 0)), 0) into total_nd from dbo.coleta_danfe d
     where d.cod_grupoempresa_nd = nd.grupo_nd and d.numero_nd = nd.numero;
    insert into dbo.etiqueta_volume_fila (login, cod_grupoempresa, numero_nd, cd_chaveacesso, nr_vol)
    select usuario, nd.grupo_nd, nd.numero, antes.cd_chaveacesso, total_nd - novos + v
      from generate_series(1, novos) v;
  end if;
end $$;

-- Why an ND's service may not change any more (empty when it may): cancelled, invoiced, converted
-- into a transport document or with a CT-e issued.
create function dbo.recusa_alteracao_servico_nd(grp integer, nd integer)
returns varchar
language plpgsql stable as $$
declare
  n dbo.nota_despacho;
begin
  select * into n from dbo.nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd;
  if not found then
    return 'ND ' || grp || '-' || nd || ' não cadastrada.';
  elsif coalesce(n.status, '') = 'C' then
    return 'A ND ' || grp || '-' || nd || ' está cancelada.';
  elsif n.ext_cod_fatura is not null then
    return 'A ND ' || grp || '-' || nd || ' já está faturada: o serviço não pode ser alterado.';
  elsif n.ext_cod_ctrc is not null or n.ext_cod_house is not null then
    return 'A ND ' || grp || '-' || nd || ' já foi convertida: o serviço não pode ser alterado.';
  elsif exists (select 1 from dbo.cte c where c.cod_grupoempresa = grp and c.numero_nd = nd and c.status = 100) then
    return 'A ND ' || grp || '-' || nd || ' já tem CT-e autorizado: o serviço não pode ser alterado.';
  end if;
  return '';
end $$;

-- The service the check-in chose for an NF's ND.
create function dbo.stored_define_servico_nd(grp integer, nd integer, id_servico integer, inout ret_msg varchar(255))
language plpgsql as $$
begin
  perform 1 from dbo.nota_despacho n where n.cod_grupoempresa = grp and n.numero_nd = nd for update;
  ret_msg := dbo.recusa_alteracao_servico_nd(grp, nd);
  if ret_msg = '' then
    update dbo.nota_despacho n set ext_id_servico = stored_define_servico_nd.id_servico
     where n.cod_grupoempresa = grp and n.numero_nd = nd;
  end if;
end $$;

-- An NF of a pick-up whose ND is offered no service travels as a leg without service.
create function dbo.stored_marca_trecho_sem_servico(grp integer, col integer, ca varchar(44), inout ret_msg varchar(255))
language plpgsql as $$
declare
  d dbo.coleta_danfe;
begin
  select * into d from dbo.coleta_danfe x
   where x.cod_grupoempresa = grp and x.numero_coleta = col and x.cd_chaveacesso = ca for update;
  if not found then
    ret_msg := 'A NF-e ' || coalesce(ca, '') || ' não pertence à coleta ' || grp || '-' || col || '.';
    return;
  end if;
  ret_msg := case when d.numero_nd is null then '' else dbo.recusa_alteracao_servico_nd(d.cod_grupoempresa_nd, d.numero_nd) end;
  if ret_msg = '' then
    update dbo.coleta_danfe x set tp_trecho_sem_servico = true
     where x.cod_grupoempresa = grp and x.numero_coleta = col and x.cd_chaveacesso = ca;
  end if;
end $$;

-- The route of an ND entered on the web, from its recipient's CEP (kept when it has one or the
-- CEP has none).
create function dbo.stored_iae_nota_despacho_web_ext(grp integer, nd integer)
returns void
language plpgsql as $$
begin
  update dbo.nota_despacho n
     set id_rota = (select r.codigo from dbo.getrotascep(coalesce(nullif(n.local_entrega_cep, ''), n.dest_cep)) r limit 1)
   where n.cod_grupoempresa = grp and n.numero_nd = nd and n.web = 'S' and n.id_rota is null;
end $$;

-- Applies a check-in sheet staged in the session table `tabela` (auximpclass + time stamp; NF,
-- QTVOL, DIVERSOS, IDCONTEUDO, FTCUB, KGREAL) to the NFs of the pick-up: one row per sheet row
-- with its NF and what became of it.
create function dbo.stored_importa_coleta_danfe_recebida(grp integer, col integer, tabela varchar(40))
returns table (nf varchar(9), resultado varchar(255))
language plpgsql as $$
declare
  volumes integer;
  diversos varchar(15);
  conteudo_id integer;
  fator numeric(19,4);
  d dbo.coleta_danfe;
  msg varchar(255);
begin
  if tabela !~ '^auximpclass[0-9]{15}$' or to_regclass('pg_temp.' || tabela) is null then
    raise exception 'Tabela de importação inválida: %.', tabela;
  end if;
  for nf, volumes, diversos, conteudo_id, fator in
      execute format('select t.nf::varchar(9), t.qtvol::integer, t.diversos::varchar(15), t.idconteudo::integer, '
                     't.ftcub::numeric(19,4) from pg_temp.%I t', tabela) loop
    nf := btrim(nf);
    select * into d from dbo.coleta_danfe x
     where x.cod_grupoempresa = grp and x.numero_coleta = col and x.nr_nf = ltrim(nf, '0');
    if not found then
      resultado := 'NF não localizada na coleta ' || grp || '-' || col || '.';
    else
      msg := dbo.stored_coleta_danfe_recebida(grp, col, d.cd_chaveacesso, volumes,
               coalesce((select c.ds_conteudo from dbo.conteudo c where c.id_conteudo = conteudo_id),
                        d.conteudo)::varchar(40),
               d.tp_prod_perigoso, coalesce(fator, d.vl_fator_cub), coalesce(nullif(btrim(diversos), ''), d.nr_doctovol),
               d.local_entrega, d.local_entrega_endereco_log, d.local_entrega_endereco, d.local_entrega_endereco_nr,
               d.local_entrega_endereco_compl, d.local_entrega_bairro, d.local_entrega_cod_cidade, d.local_entrega_cep,
               d.local_entrega_fone, d.local_entrega_cod_cnpj_cpf, d.local_entrega_insest, null, d.id_servico, false,
               d.qt_pecas);
      resultado := coalesce(nullif(msg, ''), 'Importada.');
    end if;
    return next;
  end loop;
end $$;

-- The ZPL II label of one volume of an ND, in the layout of the program's own ND labels (firm
-- and BIN, destination, volume of total, ND, first NF and NF count, sender and recipient with the
-- route, modal, the Code 128 of group, ND, volume, total and weight, its text and the time).
create function dbo.zpl_etiqueta_volume_nd(grp integer, nd integer, volume integer, login varchar)
returns text
language plpgsql stable as $$
declare
  v record;
  t record;
  firma varchar;
  bin varchar;
  nfs text;
  codigo text;
  total integer;
  agora timestamp := localtimestamp(0);
begin
  select * into v from dbo.view_relatorio_nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd;
  select * into t from dbo.textos_impressao_nd(grp, nd);
  select g.nome into firma from dbo.grupoempresa g where g.codigo = grp;
  bin := coalesce(dbo.getsiglaaereabin((select s.grupo_empresa from dbo.senha_internet s where upper(s.usuario) = upper(login) limit 1),
                                       login, t.sig_destino), '');
  nfs := coalesce(dbo.texto_nfs_nd(grp, nd), '');
  total := coalesce(v.quant_tot_volume, 0);
  codigo := left(lpad(right(grp::text, 4), 4, '0') || lpad(right(nd::text, 7), 7, '0') || lpad(right(volume::text, 3), 3, '0')
                 || lpad(right(total::text, 3), 3, '0')
                 || lpad(right(round(coalesce(v.quant_tot_pesoreal, 0) * 100)::bigint::text, 6), 6, '0'), 22);
  return concat_ws(E'\r\n',
    '^XA', '^FT15,57', '^CI0', '^A0N,38,52^FD' || coalesce(firma, '') || ' - ' || bin || '^FS',
    '^FT15,97', '^A0N,17,23^FDDestino^FS', '^FT15,145', '^A0N,59,59^FD' || left(coalesce(t.sig_destino, ''), 3) || '^FS',
    '^FO12,70', '^GB940,0,3^FS', '^FT157,97', '^A0N,17,23^FDNr Vol^FS', '^FT122,145',
    '^A0N,59,56^FD' || lpad(volume || '/' || total, 7, ' ') || '^FS',
    '^FT314,98', '^A0N,17,23^FDND^FS', '^FT314,145', '^A0N,59,56^FD' || nd || '^FS',
    '^FT542,98', '^A0N,17,23^FDNF^FS', '^FT541,145',
    '^A0N,59,56^FD' || btrim(split_part(nfs, ',', 1)) || '^FS',
    '^FT730,98', '^A0N,17,23^FDQt.NFs^FS', '^FT704,145',
    '^A0N,59,56^FD' || lpad(coalesce(t.qt_notas, 0)::text, 4, ' ') || '^FS',
    '^FT15,186', '^A0N,21,29^FDRem:^FS', '^FT15,208', '^A0N,21,29^FDDest:^FS', '^FT88,208',
    '^A0N,21,29^FD' || left(left(coalesce(v.dest_nome, ''), 25) || ' Rota: ' || coalesce(t.rota_nd, ''), 54) || '^FS',
    '^FT87,184', '^A0N,21,29^FD' || left(coalesce(v.rem_nome, ''), 25) || '^FS',
    '^FT15,233', '^A0N,21,29^FD' || left('Modal: ' || coalesce(t.ds_modal, ''), 40) || '^FS',
    '^FO35,251', '^BY2^BCN,57,N,N^FD' || codigo || '^FS', '^FT153,331', '^CI0',
    '^ADN,18,10^FD' || codigo || ' ' || to_char(agora, 'DD/MM/YY') || ' ' || to_char(agora, 'HH24:MI') || '^FS',
    '^PQ1,0,1,Y', '^XZ');
end $$;

-- The labels waiting for a login, oldest first: each is taken by this session (a label taken by a
-- session still alive is left to it, and of two workstations polling at once each gets its own
-- labels) and leaves the queue only when dbo.stored_etiqueta_volume_impressa says it was written.
create function dbo.getnotadespachoetiqueta(login varchar(10))
returns table (id bigint, cod_grupoempresa integer, numero_nd integer, nf varchar(9), nr_vol integer, qt_vol varchar(10),
               sig_origem varchar(3), sig_destino varchar(3), rem varchar(100), dest varchar(100), nfs text,
               data varchar(10), hora varchar(5), codbar varchar(22), zpl text, porta_impressao_etiquetas varchar(255))
language plpgsql as $$
declare
  inicio timestamptz := (select a.backend_start from pg_stat_activity a where a.pid = pg_backend_pid());
begin
  return query
  with tomadas as (
    update dbo.etiqueta_volume_fila f set pid_retirada = pg_backend_pid(), inicio_retirada = inicio
     where f.id in (select x.id from dbo.etiqueta_volume_fila x
                     where upper(x.login) = upper(getnotadespachoetiqueta.login)
                       and (x.pid_retirada is null
                            or (x.pid_retirada = pg_backend_pid() and x.inicio_retirada is not distinct from inicio)
                            or not exists (select 1 from pg_stat_activity a
                                            where a.pid = x.pid_retirada and a.backend_start = x.inicio_retirada))
                     order by x.id
                     for update skip locked)
    returning f.*)
  select f.id, f.cod_grupoempresa, f.numero_nd, d.nr_nf, f.nr_vol, coalesce(n.quant_tot_volume, 0)::varchar(10),
         n.rem_siglaaerea::varchar(3), coalesce(n.dest_siglaaerea, '')::varchar(3), n.rem_nome, n.dest_nome,
         dbo.texto_nfs_nd(f.cod_grupoempresa, f.numero_nd), to_char(localtimestamp, 'DD/MM/YYYY')::varchar(10),
         to_char(localtimestamp, 'HH24:MI')::varchar(5),
         substring(z.zpl from '\^BCN,57,N,N\^FD([0-9]+)')::varchar(22), z.zpl,
         (select nullif(btrim(s.porta_impressao_etiquetas), '') from dbo.senha_internet s
           where upper(s.usuario) = upper(f.login) limit 1)::varchar(255)
    from tomadas f
    -- offset 0 keeps the label's text computed once for its two columns
    cross join lateral (select dbo.zpl_etiqueta_volume_nd(f.cod_grupoempresa, f.numero_nd, f.nr_vol, f.login) as zpl
                        offset 0) z
    left join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
    left join dbo.coleta_danfe d on d.cd_chaveacesso = f.cd_chaveacesso
   order by f.id;
end $$;

-- A label written to its port leaves the queue.
create function dbo.stored_etiqueta_volume_impressa(id bigint)
returns void
language sql as $$
  delete from dbo.etiqueta_volume_fila f where f.id = $1 and f.pid_retirada = pg_backend_pid()
$$;

-- "Limpar Fila": the labels taken and shown leave the queue unprinted.
create function dbo.stored_descarta_etiquetas(ids bigint[])
returns void
language sql as $$
  delete from dbo.etiqueta_volume_fila f where f.id = any($1) and f.pid_retirada = pg_backend_pid()
$$;
