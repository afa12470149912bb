import 'flavors.dart';
import 'main_common.dart';

// flutter run --flavor dev -t lib/main_dev.dart
void main() {
  F.appFlavor = Flavor.dev;
  mainCommon();
}
