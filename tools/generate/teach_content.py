# Writes the teaching scene (content/scenes/teach.json) and its board template
# (content/resources/Prefabs/TopicBoard_Teach.json, from TopicBoard_Basic). Deterministic:
# run it again after changing it, never edit the two files by hand.
#     python3 tools/teach_content.py
import json, copy
import os
R=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content') + '/'
# --- the teaching board template: the basic board with one box picture (1 + 1 = ?) ---
b=json.load(open(R+'resources/Prefabs/TopicBoard_Basic.json'))
b['name']='TopicBoard_Teach'
b['components'][1]={"type":"TopicBoard_Teach","m_TopicFormula":"#panel","topicButtons":["#button_0","#button_1","#button_2"],"teachFormula":"#box_0"}
panel=b['children'][0]
panel['children']=[c for c in panel['children'] if not (c.get('id','').startswith('box_') and c['id']!='box_0')]
for c in panel['components']:
    if c['type']=='TopicFormula': c['boxFormulas']=['#box_0']; c['boxAnswers']=c['boxAnswers'][:1]
json.dump(b,open(R+'resources/Prefabs/TopicBoard_Teach.json','w'),indent=1); open(R+'resources/Prefabs/TopicBoard_Teach.json','a').write('\n')

pk=json.load(open(R+'scenes/pkscene_1.json'))
pko={o['name']:o for o in pk['objects']}

def sprite(name, spr, pos=(0,0), order=0, **kw):
    o={"name":name,"position":list(pos),"components":[dict({"type":"SpriteRenderer","sprite":spr,"sortingOrder":order})]}
    o.update(kw); return o

def pile(name, pos, boxes, extra=None, pid=None):
    ov={"TeachBoxesPile":dict({"teachManage":"#teach"}, **(extra or {}))}
    o={"name":name,"template":"Prefabs/TeachBoxesPile","position":[pos[0],pos[1]],"override":ov,
       "children":[{"name":"Box %d"%(i+1),"template":"Prefabs/TeachBox","position":[bx,by]} for i,(bx,by) in enumerate(boxes)]}
    if pid: o['id']=pid
    return o

def slide_guide(gid, pos, to, duration=1.2):
    return {"name":"Slide guide","id":gid,"position":[pos[0],pos[1]],
            "components":[{"type":"FingerGuideSlide","toPosition":list(to),"depth":-0.25,"duration":duration,"myFinger":["#"+gid+"_hand"]}],
            "children":[{"name":"Hand","id":gid+"_hand",
                "components":[{"type":"MyFinger","hand":"#"+gid+"_hand","depthTween":"#"+gid+"_finger","finger":"#"+gid+"_finger","fingerPoint":"#"+gid+"_point"}],
                "children":[
                  # Above the boxes (100) but under their number sign (110, 112), so the
                  # hand never hides the number a child has to read.
                  {"name":"Point","id":gid+"_point","scale":0,"components":[{"type":"SpriteRenderer","sprite":"teach/finger_point","sortingOrder":104}]},
                  {"name":"Finger","id":gid+"_finger","components":[{"type":"SpriteRenderer","sprite":"teach/finger","sortingOrder":106},
                      {"type":"TweenPosition","from":[0,0,0],"to":[0,-0.25,0],"duration":duration,"method":"EaseInOut","enabled":False}]}]}]}

def tap_guide(gid, pos):
    return {"name":"Tap guide","id":gid,"position":[pos[0],pos[1]],
        "components":[{"type":"FingerGuideClick","delay":1,"finger":"#"+gid+"_finger","fingerPoint":"#"+gid+"_point","circular1":"#"+gid+"_r1","circular2":"#"+gid+"_r2"}],
        "children":[
          {"name":"Ring 1","id":gid+"_r1","scale":0.3,"components":[{"type":"SpriteRenderer","sprite":"teach/ring","color":"#ffd23f","sortingOrder":598},
              {"type":"TweenScale","from":[0.3,0.3,1],"to":[1.3,1.3,1],"duration":1.0,"style":"Loop","enabled":False},
              {"type":"TweenAlpha","from":1,"to":0,"duration":1.0,"style":"Loop","enabled":False}]},
          {"name":"Ring 2","id":gid+"_r2","scale":0.3,"components":[{"type":"SpriteRenderer","sprite":"teach/ring","color":"#ffffff","sortingOrder":598},
              {"type":"TweenScale","from":[0.2,0.2,1],"to":[0.9,0.9,1],"duration":1.0,"style":"Loop","enabled":False},
              {"type":"TweenAlpha","from":1,"to":0,"duration":1.0,"style":"Loop","enabled":False}]},
          {"name":"Point","id":gid+"_point","components":[{"type":"SpriteRenderer","sprite":"teach/finger_point","sortingOrder":599},
              {"type":"TweenScale","from":[0.6,0.6,1],"to":[1,1,1],"duration":0.5,"style":"PingPong","enabled":False},
              {"type":"TweenAlpha","from":1,"to":0.6,"duration":0.5,"style":"PingPong","enabled":False}]},
          {"name":"Finger","id":gid+"_finger","components":[{"type":"SpriteRenderer","sprite":"teach/finger","sortingOrder":601},
              {"type":"TweenScale","from":[1,1,1],"to":[0.85,0.85,1],"duration":0.5,"style":"PingPong","enabled":False}]}]}

objs=[]
objs.append({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
  "components":[{"type":"Camera","size":7.5,"backgroundColor":"#9ED8FF"},{"type":"UICamera","eventReceiverMask":["UI","Boxes"]}]})
# The backdrop: the box field on top, the battle meadow below it; the battle stage lifts it to y 9.8.
bg={"name":"Background","id":"bg","children":[
  sprite("Field","boxes/bg_1",(0,0),-100),
  {"name":"Field below","position":[0,-15],"scale":[1,1,1],"components":[{"type":"SpriteRenderer","sprite":"boxes/bg_1","sortingOrder":-101}]},
]}
objs.append(bg)
objs.append({"name":"Mask","id":"mask","components":[{"type":"SpriteRenderer","sprite":"boxes/mask","color":"#FFFFFF00","sortingOrder":400}]})
objs.append({"name":"Split","id":"split","components":[
  {"type":"LineRenderer","startWidth":0.32,"endWidth":0.12,"sortingOrder":200,"startColor":"#ffd23f","endColor":"#ffd23f"},
  {"type":"SplitTeachBoxes","_lineRender":"#split","canSplit":False,"boxPra":"#boxSplit","cloneTeachBoxesParent":"Prefabs/TeachBoxesPile","boxLayers":["Boxes"]}]})
objs.append({"name":"TeachBoxManage","id":"boxes","components":[{"type":"TeachBoxManage","boxCanPress":True,"boxShowSign":True,"maskSprite":"#mask",
  "rightColor":"#7CFF8A66","wrongColor":"#FF7A6B66","teachBoxCar":"#cart"}]})
objs.append({"name":"Teach","id":"teach","components":[{"type":"TeachManage","splitTeachBoxes":"#split","frontground":"#curtain","background":"#bg",
  "boxCombine":"#boxCombine","boxSplit":"#boxSplit","boxOnCar":"#boxOnCar","teachBoxCar":"#cart","carPK":"#carPK","present":"#present",
  "boxAnim":"#present","carParticle":"#burst","machineCar":"#gift"}]})
# Stage 1: two single boxes to put together.
objs.append({"name":"Combine","id":"boxCombine","children":[
  pile("Pile A",(-3.75,-6.5),[(0,0)],{"fingerGuideSlide":"#guideCombine"}),
  pile("Pile B",(2.25,-6.5),[(0,0)]),
  slide_guide("guideCombine",(-3.75,-6.0),(4.5,0)),
]})
# Stage 2: a pile of two to cut in the middle.
objs.append({"name":"Split stage","id":"boxSplit","active":False,"children":[
  pile("Pile",(-0.75,-6.5),[(0,0),(1.5,0)],{"fingerGuideSlide":"#guideSplit"}),
  slide_guide("guideSplit",(-0.45,-3.9),(0,-3.4),1.0),
]})
# Stage 3: a single box for the cart, and a pile of two that does not fit.
objs.append({"name":"Cart stage","id":"boxOnCar","active":False,"children":[
  pile("One",(-5.25,-6.5),[(0,0)],{"fingerGuideSlide":"#guideCar"}),
  pile("Two",(3.75,-6.5),[(0,0),(1.5,0)]),
  slide_guide("guideCar",(-5.25,-6.0),(4.5,9.0),1.4),
]})
objs.append({"name":"Cart","id":"cart","template":"Prefabs/TeachBoxCar","position":[-25,3.0],"active":False})
# Stage 4: the one-question battle.
player=copy.deepcopy(pko['Player driver']); trike=copy.deepcopy(pko['Triceratops driver'])
objs.append({"name":"Battle stage","id":"carPK","active":False,"children":[
  {"name":"Battle sky","scale":[4.0,1.3,1],"components":[{"type":"SpriteRenderer","sprite":"title/sky","sortingOrder":-95}]},
  {"name":"Battle hills","position":[0,-1.2],"scale":[4.0,1,1],"components":[{"type":"SpriteRenderer","sprite":"title/hills_far","sortingOrder":-94}]},
  {"name":"Battle ground","position":[0,0.25],"scale":[4.0,1,1],"components":[{"type":"SpriteRenderer","sprite":"title/meadow","sortingOrder":-92}]},
  {"name":"Battle ground below","position":[0,-2.6],"scale":[4.0,1.6,1],"components":[{"type":"SpriteRenderer","sprite":"title/meadow","color":"#d8f0c0","sortingOrder":-93}]},
  {"name":"Battle","id":"pk","components":[{"type":"TeachPKManage","pKType":"Teach","machineLifeValue":5,"repelDistance":2,
     "playerDriver":"#player","enemyDrivers":["#trike"],"playerMachineCar":"Battle stage/Player machine","enemyMachineCar":"Battle stage/Enemy machine",
     "topicBoardTeach":"Battle stage/Board","fingerGuideClick":"#guideTap","teachManage":"#teach"}]},
  {"name":"Player machine","template":"Prefabs/machinecar_1","position":[-8,0.2]},
  {"name":"Enemy machine","template":"Prefabs/machinecar_3","position":[8,0.2],"tag":"Enemy"},
  player, trike,
  {"name":"Board","template":"Prefabs/TopicBoard_Teach","position":[0,-5.2,0]},
  tap_guide("guideTap",(0.25,-5.9)),
]})
# The present and the machine in it.
objs.append({"name":"Present","id":"present","active":False,"position":[0,3.4],
  "components":[{"type":"SkeletonAnimation","skeleton":"present","animation":"idle","loop":True,"sortingOrder":500}]})
objs.append({"name":"Gift machine","id":"gift","active":False,"position":[0,3.0],
  "components":[{"type":"SkeletonAnimation","skeleton":"machine_15","animation":"1_idle","loop":True,"sortingOrder":510}]})
objs.append({"name":"Burst","id":"burst","position":[0,4.2],"components":[{"type":"ParticleSystem","playOnAwake":False,"looping":False,"duration":0.4,"rate":0,
  "bursts":[{"time":0,"min":36,"max":44}],"startLifetime":[0.8,1.4],"startSpeed":[4,9],"startSize":[0.25,0.45],"endSize":0.15,"angle":360,
  "startRotation":[0,360],"angularVelocity":[-240,240],"damping":0.9,"gravity":6,"startColor":"#FFD23FFF","endColor":"#FF7F6B00",
  "sprite":"common/confetti","simulationSpace":"world","sortingOrder":520}]})
objs.append({"name":"Curtain","id":"curtain","position":[0,20],"components":[{"type":"SpriteRenderer","sprite":"teach/curtain","sortingOrder":1000}]})
objs.append({"name":"Music","components":[{"type":"BackgroundMusic","audioName":"bgm_island"}]})
json.dump({"gravity":[0,-9.81],"objects":objs},open(R+'scenes/teach.json','w'),indent=1)
open(R+'scenes/teach.json','a').write('\n')
